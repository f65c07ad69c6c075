-- Moves the demo company's dates by the days passed since they were last aligned (demo_ziua),
-- so that the documents and AWBs keep their age whatever day the demo starts. The documents'
-- keys move with them (the tables that refer to a document follow by ON UPDATE CASCADE).
DO $$
DECLARE
    n integer;
BEGIN
    IF to_regclass('demo_ziua') IS NULL THEN
        RETURN;
    END IF;
    SELECT current_date - ziua INTO n FROM demo_ziua;
    IF n IS NULL OR n = 0 THEN
        RETURN;
    END IF;
    UPDATE doc SET data_doc = data_doc + n, data_doc_baza = data_doc_baza + n, data_anulare = data_anulare + make_interval(days => n),
                   data_listare = data_listare + make_interval(days => n), data_livrare = data_livrare + n;
    UPDATE doc_poz SET data_doc_initial = data_doc_initial + n WHERE data_doc_initial IS NOT NULL;
    UPDATE doc_creare SET data_doc_sursa = data_doc_sursa + n;
    UPDATE awb SET data_awb = data_awb + n, data_status = data_status + make_interval(days => n), data_awb_fact = data_awb_fact + n;
    UPDATE demo_ziua SET ziua = current_date;
END
$$;
