-- Functions of the AWB register: shipment totals for a list of documents, recording an AWB
-- (from the AWB number or from the courier's raw creation reply) and removing one.
--
-- Documents are handed over as a JSON array of {"dataDoc":"YYYY-MM-DD","tipDoc":..,"nrDoc":..};
-- a document named twice counts once, at its first place.

CREATE FUNCTION o_awb_json_documente(pjson text)
RETURNS TABLE (poz bigint, data_doc date, tip_doc text, nr_doc text)
LANGUAGE sql STABLE AS $$
    SELECT min(e.poz), (e.el ->> 'dataDoc')::date, e.el ->> 'tipDoc', e.el ->> 'nrDoc'
      FROM json_array_elements(coalesce(pjson, '[]')::json) WITH ORDINALITY AS e(el, poz)
     GROUP BY 2, 3, 4
     ORDER BY 1;
$$;

-- Totals of what is still to be shipped from the documents: the positions not yet on an AWB.
-- Weight = sum of |quantity| x gross weight in kg to three decimals (articles without weight
-- count 0), cash on delivery = value with VAT rounded to two decimals (halves away from zero;
-- each term is taken at 15 digits so that 3 x 1.005 stays 3.015), the distinct short names in
-- document and position order, and the first delivery mode that a document names.
CREATE FUNCTION o_awb_multi_doc_get_info_curier(pjson text,
    OUT pgreutatetotala double precision,
    OUT pvalramburs double precision,
    OUT pdenscurtaagg text,
    OUT pmodlivraremarfa text)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    SELECT round(coalesce(sum((abs(p.cant) * a.greutate_bruta)::numeric), 0), 3)::double precision,
           round(coalesce(sum((p.cant * p.pret * (1 + p.proc_tva / 100))::numeric), 0), 2)::double precision
      INTO pgreutatetotala, pvalramburs
      FROM o_awb_json_documente(pjson) d
      JOIN doc_poz p ON p.data_doc = d.data_doc AND p.tip_doc = d.tip_doc AND p.nr_doc = d.nr_doc
      LEFT JOIN articol a ON a.articol = p.articol
     WHERE p.awb IS NULL;

    SELECT coalesce(string_agg(n.den_scurta, ', ' ORDER BY n.prima), '')
      INTO pdenscurtaagg
      FROM (SELECT a.den_scurta, min(ARRAY[d.poz, p.scv::bigint]) AS prima
              FROM o_awb_json_documente(pjson) d
              JOIN doc_poz p ON p.data_doc = d.data_doc AND p.tip_doc = d.tip_doc AND p.nr_doc = d.nr_doc
              JOIN articol a ON a.articol = p.articol
             WHERE p.awb IS NULL AND btrim(coalesce(a.den_scurta, '')) <> ''
             GROUP BY a.den_scurta) n;

    SELECT x.mod_livrare_marfa
      INTO pmodlivraremarfa
      FROM o_awb_json_documente(pjson) d
      JOIN doc x ON x.data_doc = d.data_doc AND x.tip_doc = d.tip_doc AND x.nr_doc = d.nr_doc
     WHERE btrim(coalesce(x.mod_livrare_marfa, '')) <> ''
     ORDER BY d.poz
     LIMIT 1;
END;
$$;

-- Records one AWB for every document of the array: an awb row per document, and the
-- document's positions not yet on an AWB are marked with it; then the parcel numbers.
-- Fails, naming the AWB, when there is no document or a document does not exist, so that an
-- AWB the courier issued is never dropped without a word.
CREATE FUNCTION o_awb_inregistreaza(pjsondocs text, pawb text, pfirmacurier text, ptipfluxawb text,
                                    ptipawb text, plocemitereawb text, pcolete text[] DEFAULT '{}')
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    d record;
    n integer := 0;
BEGIN
    IF btrim(coalesce(pawb, '')) = '' THEN
        RAISE EXCEPTION 'Numarul AWB % lipseste, nu s-a inregistrat nimic.', coalesce(pfirmacurier, '');
    END IF;
    FOR d IN SELECT * FROM o_awb_json_documente(pjsondocs) ORDER BY poz LOOP
        IF NOT EXISTS (SELECT 1 FROM doc x
                        WHERE x.data_doc = d.data_doc AND x.tip_doc = d.tip_doc AND x.nr_doc = d.nr_doc) THEN
            RAISE EXCEPTION 'AWB % (%) neinregistrat: documentul % nr. % din % nu exista.',
                pawb, pfirmacurier, d.tip_doc, d.nr_doc, to_char(d.data_doc, 'YYYY-MM-DD');
        END IF;
        INSERT INTO awb (awb, firma_curier, data_doc, tip_doc, nr_doc, data_awb, tip_flux_awb, tip_awb, loc_emitere_awb)
        VALUES (pawb, pfirmacurier, d.data_doc, d.tip_doc, d.nr_doc, current_date, ptipfluxawb, ptipawb, plocemitereawb);
        UPDATE doc_poz p SET awb = pawb, firma_curier = pfirmacurier
         WHERE p.data_doc = d.data_doc AND p.tip_doc = d.tip_doc AND p.nr_doc = d.nr_doc AND p.awb IS NULL;
        n := n + 1;
    END LOOP;
    IF n = 0 THEN
        RAISE EXCEPTION 'AWB % (%) neinregistrat: lista de documente este goala.', pawb, pfirmacurier;
    END IF;
    INSERT INTO awb_colete (awb, nr_colet, firma_curier)
    SELECT pawb, c, pfirmacurier
      FROM unnest(coalesce(pcolete, '{}')) AS c
     WHERE btrim(coalesce(c, '')) <> ''
    ON CONFLICT DO NOTHING;
    RETURN n;
END;
$$;

-- A courier's raw reply as a JSON object; anything else fails with the reply in the message.
CREATE FUNCTION o_awb_raspuns_json(pjsonawb text, pfirmacurier text)
RETURNS jsonb
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    j jsonb;
BEGIN
    BEGIN
        j := pjsonawb::jsonb;
    EXCEPTION WHEN invalid_text_representation THEN
        j := NULL;
    END;
    IF j IS NULL OR jsonb_typeof(j) <> 'object' THEN
        RAISE EXCEPTION 'Raspuns % fara numar AWB, AWB neinregistrat. Raspunsul curierului: %',
            pfirmacurier, coalesce(pjsonawb, '');
    END IF;
    RETURN j;
END;
$$;

-- The text values of one member of every object in a JSON array (none when it is no array).
CREATE FUNCTION o_awb_json_membri(parray jsonb, pmembru text)
RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(array_agg(e.el ->> pmembru ORDER BY e.poz), '{}')
      FROM jsonb_array_elements(CASE WHEN jsonb_typeof(parray) = 'array' THEN parray ELSE '[]' END)
           WITH ORDINALITY AS e(el, poz)
     WHERE jsonb_typeof(e.el) = 'object';
$$;

-- The AWB number read out of a reply; fails with the raw reply when there is none.
CREATE FUNCTION o_awb_numar_din_raspuns(pnumar text, pjsonawb text, pfirmacurier text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF btrim(coalesce(pnumar, '')) = '' THEN
        RAISE EXCEPTION 'Raspuns % fara numar AWB, AWB neinregistrat. Raspunsul curierului: %',
            pfirmacurier, coalesce(pjsonawb, '');
    END IF;
    RETURN pnumar;
END;
$$;

-- FanCourier: the AWB number comes from the import reply, read by the program.
CREATE FUNCTION o_awb_multi_doc_scrie_awb(pjson text, pawb text, ptipfluxawb text, ptipawb text,
                                          plocemitereawb text)
RETURNS integer
LANGUAGE sql AS $$
    SELECT o_awb_inregistreaza(pjson, pawb, 'Fan Courier', ptipfluxawb, ptipawb, plocemitereawb);
$$;

-- DPD: {"id":"<shipment id>","parcels":[{"seqNo":1,"id":"<parcel id>"},...],...}
CREATE FUNCTION o_awb_multi_doc_scrie_awb_dpd(pjsondocs text, pjsonawb text, ptipfluxawb text, ptipawb text,
                                              plocemitereawb text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    j jsonb := o_awb_raspuns_json(pjsonawb, 'DPD');
BEGIN
    RETURN o_awb_inregistreaza(pjsondocs, o_awb_numar_din_raspuns(j ->> 'id', pjsonawb, 'DPD'), 'DPD',
                               ptipfluxawb, ptipawb, plocemitereawb, o_awb_json_membri(j -> 'parcels', 'id'));
END;
$$;

-- SameDay: {"awbNumber":"..","parcels":[{"position":1,"awbNumber":".."},...],...}
-- NemoExpres: {"status":"done","message":"","data":{"no":"<awb>"}} (no a string or a number).
CREATE FUNCTION o_awb_multi_doc_scrie_awb_gen(pjsondocs text, pjsonawb text, pfirmacurier text, ptipfluxawb text,
                                              ptipawb text, plocemitereawb text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    j jsonb;
BEGIN
    IF pfirmacurier = 'SameDay' THEN
        j := o_awb_raspuns_json(pjsonawb, pfirmacurier);
        RETURN o_awb_inregistreaza(pjsondocs, o_awb_numar_din_raspuns(j ->> 'awbNumber', pjsonawb, pfirmacurier),
                                   pfirmacurier, ptipfluxawb, ptipawb, plocemitereawb,
                                   o_awb_json_membri(j -> 'parcels', 'awbNumber'));
    ELSIF pfirmacurier = 'NemoExpres' THEN
        j := o_awb_raspuns_json(pjsonawb, pfirmacurier);
        RETURN o_awb_inregistreaza(pjsondocs, o_awb_numar_din_raspuns(j -> 'data' ->> 'no', pjsonawb, pfirmacurier),
                                   pfirmacurier, ptipfluxawb, ptipawb, plocemitereawb);
    END IF;
    RAISE EXCEPTION 'Firma de curier necunoscuta: %, AWB neinregistrat. Raspunsul curierului: %',
        coalesce(pfirmacurier, ''), coalesce(pjsonawb, '');
END;
$$;

-- Removes an AWB from the register after the courier cancelled it: its rows, its parcels,
-- and the mark on the positions it covered, which can then be shipped again.
CREATE FUNCTION o_awb_sterge(pawb text)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    n integer;
BEGIN
    DELETE FROM awb_colete WHERE awb = pawb;
    UPDATE doc_poz SET awb = NULL, firma_curier = NULL WHERE awb = pawb;
    DELETE FROM awb WHERE awb = pawb;
    GET DIAGNOSTICS n = ROW_COUNT;
    RETURN n;
END;
$$;
