-- The day the demo's dates were last aligned with. scripts/demo-dates.sql moves every demo
-- date forward by the days passed since, at each start of the demo, so that the documents
-- keep their age ("yesterday" stays yesterday).
CREATE TABLE demo_ziua (ziua date NOT NULL);
INSERT INTO demo_ziua VALUES (current_date);
