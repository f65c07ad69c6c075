-- AWBs already issued, recorded through the register's own functions from the couriers'
-- replies, then dated on the day after their documents.

CREATE FUNCTION pg_temp.demo_chei(ptip text, pnr text) RETURNS text LANGUAGE sql AS $$
    SELECT json_agg(json_build_object('dataDoc', to_char(data_doc, 'YYYY-MM-DD'), 'tipDoc', tip_doc, 'nrDoc', nr_doc))::text
      FROM doc WHERE tip_doc = ptip AND nr_doc = pnr;
$$;

SELECT o_awb_multi_doc_scrie_awb(pg_temp.demo_chei('AVZ_C', 'AV-0990'), '2004900850007', 'trimitere', 'Standard', 'Cluj Sediu');
SELECT o_awb_multi_doc_scrie_awb(pg_temp.demo_chei('AVZ_C', 'AV-1001'), '2004900850011', 'trimitere', 'Standard', 'Cluj Sediu');
SELECT o_awb_multi_doc_scrie_awb_gen(pg_temp.demo_chei('FactCI', 'FC-2001'),
    '{"awbNumber":"1SDY241067423","awbCost":12.34,"parcels":[{"position":1,"awbNumber":"1SDY241067423001"},{"position":2,"awbNumber":"1SDY241067423002"}],"pdfLink":"https://127.0.0.1:8443/sameday/awb/1SDY241067423.pdf"}',
    'SameDay', 'trimitere', '24H', 'Cluj Sediu');
SELECT o_awb_multi_doc_scrie_awb_dpd(pg_temp.demo_chei('AVZ_C', 'AV-1005'),
    '{"id":"80912345678","parcels":[{"seqNo":1,"id":"80912345678"},{"seqNo":2,"id":"80912345679"}],"pickupDate":"2026-12-14","deliveryDeadline":"2026-12-16T19:00:00+02:00","price":{"amount":10.0,"vat":1.9,"total":11.9,"currency":"RON"}}',
    'trimitere', '2505', 'Vanzari');
SELECT o_awb_multi_doc_scrie_awb_gen(pg_temp.demo_chei('FactCI', 'FC-2007'),
    '{"status":"done","message":"","data":{"no":"5001234567"}}', 'NemoExpres', 'trimitere', 'standard', 'Floresti');

UPDATE awb a SET data_awb = a.data_doc + 1 WHERE a.data_doc < current_date;

UPDATE awb a SET status = v.status, data_status = a.data_awb + v.ora, val_fara_tva = v.cost
  FROM (VALUES
    ('2004900850007', 'Livrat', interval '1 day 11 hours', 15.0),
    ('2004900850011', 'Livrat', interval '1 day 14 hours 5 minutes', 15.0),
    ('1SDY241067423', 'Livrat', interval '1 day 10 hours 37 minutes', 12.34),
    ('5001234567', 'in_curs', interval '16 hours', NULL)
  ) AS v(awb, status, ora, cost)
 WHERE a.awb = v.awb;
