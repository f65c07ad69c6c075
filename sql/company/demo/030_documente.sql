-- Demo documents of the last weeks, dated relative to the day the demo database is loaded:
-- customer orders, delivery notes, invoices (some made from delivery notes) and service
-- reports, a few cancelled, some already shipped.

INSERT INTO doc (data_doc, tip_doc, nr_doc, partener, partener_punct_lucru, eu_punct_lucru, magazie_sursa,
                 magazie_dest, mod_livrare_marfa, data_doc_baza, tip_doc_baza, nr_doc_baza, data_anulare,
                 data_listare, data_livrare, val_mon, emitent)
SELECT current_date - v.zile, v.tip, v.nr, v.partener, v.pl, m.eu_punct_lucru, v.magazie, NULL, v.mod_livrare,
       current_date - v.zile_baza, v.tip_baza, v.nr_baza,
       CASE WHEN v.anulat THEN current_date - v.zile + time '16:20' END,
       current_date - v.zile + time '09:30', current_date - v.zile + 1, NULL, v.emitent
  FROM (VALUES
    -- days ago, type, number, partner, partner work point, warehouse, delivery mode, base days ago, base type, base number, cancelled, operator
    (60, 'AVZ_C',   'AV-0990', 'Alfa Construct SRL', NULL, 'M01', 'Standard', NULL, NULL, NULL, false, 'operator'),
    (23, 'Cmd_C',   'CMD-501', 'Alfa Construct SRL', 'Santier Floresti', 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    (20, 'AVZ_C',   'AV-1001', 'Alfa Construct SRL', 'Santier Floresti', 'M01', 'Standard', 23, 'Cmd_C', 'CMD-501', false, 'operator'),
    (19, 'FactCI',  'FC-2001', 'Alfa Construct SRL', NULL, 'M01', 'Cont Colector', NULL, NULL, NULL, false, 'operator'),
    (18, 'AVZ_C',   'AV-1002', 'Mobila Casei SRL', NULL, 'M02', NULL, NULL, NULL, NULL, false, 'depozit'),
    (16, 'FactCI',  'FC-2002', 'Ionescu Maria', NULL, 'M01', 'Cont Colector', NULL, NULL, NULL, false, 'operator'),
    (15, 'AVZ_C',   'AV-1003', 'Popescu Ion', NULL, 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    (14, 'FactCI',  'FC-2003', 'Mobila Casei SRL', NULL, 'M02', 'Cont Colector', 18, 'AVZ_C', 'AV-1002', false, 'depozit'),
    (12, 'AVZ_C',   'AV-1004', 'Tehno Instal SRL', NULL, 'M01', 'Standard', NULL, NULL, NULL, true, 'operator'),
    (11, 'RepServ', 'RS-301',  'Hotel Carpati SA', NULL, 'M02', NULL, NULL, NULL, NULL, false, 'depozit'),
    (10, 'FactCI',  'FC-2004', 'Hotel Carpati SA', NULL, 'M02', NULL, 11, 'RepServ', 'RS-301', false, 'depozit'),
    ( 9, 'Cmd_C',   'CMD-502', 'Tehno Instal SRL', NULL, 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 8, 'AVZ_C',   'AV-1005', 'Hotel Carpati SA', 'Restaurant Cisnadie', 'M02', NULL, NULL, NULL, NULL, false, 'depozit'),
    ( 7, 'FactCI',  'FC-2005', 'Tehno Instal SRL', NULL, 'M01', 'Standard', 9, 'Cmd_C', 'CMD-502', false, 'operator'),
    ( 6, 'RepServ', 'RS-302',  'Mobila Casei SRL', NULL, 'M02', NULL, NULL, NULL, NULL, false, 'depozit'),
    ( 5, 'AVZ_C',   'AV-1006', 'Alfa Construct SRL', 'Depozit Apahida', 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 4, 'FactCI',  'FC-2006', 'Popescu Ion', NULL, 'M01', NULL, NULL, NULL, NULL, true, 'operator'),
    ( 4, 'Cmd_C',   'CMD-503', 'Farmacia Verde SRL', 'Farmacia Tatarasi', 'M03', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 3, 'AVZ_C',   'AV-1007', 'Agro Vest SRL', NULL, 'M03', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 2, 'FactCI',  'FC-2007', 'Farmacia Verde SRL', 'Farmacia Pacurari', 'M03', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 2, 'RepServ', 'RS-303',  'Alfa Construct SRL', NULL, 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 1, 'AVZ_C',   'AV-1008', 'Farmacia Verde SRL', 'Farmacia Tatarasi', 'M03', 'Standard', 4, 'Cmd_C', 'CMD-503', false, 'operator'),
    ( 1, 'FactCI',  'FC-2008', 'Agro Vest SRL', NULL, 'M03', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 0, 'AVZ_C',   'AV-1009', 'Ionescu Maria', NULL, 'M01', NULL, NULL, NULL, NULL, false, 'operator'),
    ( 0, 'FactCI',  'FC-2009', 'Popescu Ion', NULL, 'M01', NULL, NULL, NULL, NULL, false, 'operator')
  ) AS v(zile, tip, nr, partener, pl, magazie, mod_livrare, zile_baza, tip_baza, nr_baza, anulat, emitent)
  JOIN magazie m ON m.magazie = v.magazie
 ORDER BY v.zile DESC, v.nr;

-- Positions; an invoice made from a delivery note keeps the note's key on its positions.
INSERT INTO doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                     data_doc_initial, tip_doc_initial, nr_doc_initial)
SELECT d.data_doc, d.tip_doc, d.nr_doc, v.scv, v.articol, v.detaliu, a.um, v.cant, v.pret, 21,
       s.data_doc, s.tip_doc, s.nr_doc
  FROM (VALUES
    ('AVZ_C',   'AV-0990', 1, 'MAT-ADEZIV-25', NULL, 20, 38.50, NULL, NULL),
    ('Cmd_C',   'CMD-501', 1, 'MAT-ADEZIV-25', NULL, 12, 38.50, NULL, NULL),
    ('Cmd_C',   'CMD-501', 2, 'MAT-GRUND-5L', NULL, 6, 64.90, NULL, NULL),
    ('AVZ_C',   'AV-1001', 1, 'MAT-ADEZIV-25', NULL, 12, 38.50, NULL, NULL),
    ('AVZ_C',   'AV-1001', 2, 'MAT-GRUND-5L', NULL, 6, 64.90, NULL, NULL),
    ('AVZ_C',   'AV-1001', 3, 'SRV-TRANSPORT', 'Cluj - Floresti', 14, 3.00, NULL, NULL),
    ('FactCI',  'FC-2001', 1, 'MOB-RAFT-MET', NULL, 4, 289.00, NULL, NULL),
    ('FactCI',  'FC-2001', 2, 'MAT-SURUB-440', NULL, 10, 17.40, NULL, NULL),
    ('AVZ_C',   'AV-1002', 1, 'MOB-SCAUN-FAG', 'nuc', 8, 245.00, NULL, NULL),
    ('AVZ_C',   'AV-1002', 2, 'MOB-MASA-EXT', '180x90', 1, 2350.00, NULL, NULL),
    ('FactCI',  'FC-2002', 1, 'MOB-DULAP-2U', 'alb', 1, 1490.00, NULL, NULL),
    ('FactCI',  'FC-2002', 2, 'SRV-MONTAJ', NULL, 2, 80.00, NULL, NULL),
    ('AVZ_C',   'AV-1003', 1, 'MOB-SCAUN-FAG', 'natur', 4, 245.00, NULL, NULL),
    ('AVZ_C',   'AV-1003', 2, 'MAT-GRUND-5L', NULL, 2, 64.90, NULL, NULL),
    ('AVZ_C',   'AV-1003', 3, 'MAT-PROFIL-CD', NULL, 30, 11.20, NULL, NULL),
    ('FactCI',  'FC-2003', 1, 'MOB-SCAUN-FAG', 'nuc', 8, 245.00, 'AVZ_C', 'AV-1002'),
    ('FactCI',  'FC-2003', 2, 'MOB-MASA-EXT', '180x90', 1, 2350.00, 'AVZ_C', 'AV-1002'),
    ('AVZ_C',   'AV-1004', 1, 'MAT-DISC-125', NULL, 50, 6.80, NULL, NULL),
    ('AVZ_C',   'AV-1004', 2, 'MAT-SURUB-440', NULL, 20, 17.40, NULL, NULL),
    ('RepServ', 'RS-301',  1, 'MOB-SCAUN-FAG', 'reparatie sezut', 6, 0.00, NULL, NULL),
    ('RepServ', 'RS-301',  2, 'SRV-REPARATIE', NULL, 5, 95.00, NULL, NULL),
    ('FactCI',  'FC-2004', 1, 'SRV-REPARATIE', NULL, 5, 95.00, NULL, NULL),
    ('FactCI',  'FC-2004', 2, 'MAT-SURUB-440', NULL, 2, 17.40, NULL, NULL),
    ('Cmd_C',   'CMD-502', 1, 'MOB-RAFT-MET', NULL, 10, 289.00, NULL, NULL),
    ('AVZ_C',   'AV-1005', 1, 'MOB-MASA-EXT', '160x80', 2, 2190.00, NULL, NULL),
    ('AVZ_C',   'AV-1005', 2, 'MOB-SCAUN-FAG', 'nuc', 12, 245.00, NULL, NULL),
    ('FactCI',  'FC-2005', 1, 'MOB-RAFT-MET', NULL, 10, 289.00, NULL, NULL),
    ('FactCI',  'FC-2005', 2, 'SRV-TRANSPORT', 'Cluj - Timisoara', 320, 2.50, NULL, NULL),
    ('RepServ', 'RS-302',  1, 'MOB-DULAP-2U', 'inlocuire balamale', 1, 0.00, NULL, NULL),
    ('RepServ', 'RS-302',  2, 'SRV-REPARATIE', NULL, 2, 95.00, NULL, NULL),
    ('AVZ_C',   'AV-1006', 1, 'SRV-MONTAJ', NULL, 6, 80.00, NULL, NULL),
    ('AVZ_C',   'AV-1006', 2, 'SRV-TRANSPORT', 'Cluj - Apahida', 18, 3.00, NULL, NULL),
    ('FactCI',  'FC-2006', 1, 'MOB-SCAUN-FAG', NULL, 2, 245.00, NULL, NULL),
    ('Cmd_C',   'CMD-503', 1, 'MOB-RAFT-MET', NULL, 3, 289.00, NULL, NULL),
    ('AVZ_C',   'AV-1007', 1, 'MAT-ADEZIV-25', NULL, 40, 38.50, NULL, NULL),
    ('AVZ_C',   'AV-1007', 2, 'MAT-DISC-125', NULL, 25, 6.80, NULL, NULL),
    ('FactCI',  'FC-2007', 1, 'MAT-GRUND-5L', NULL, 3, 64.90, NULL, NULL),
    ('FactCI',  'FC-2007', 2, 'MAT-SURUB-440', NULL, 5, 17.40, NULL, NULL),
    ('RepServ', 'RS-303',  1, 'SRV-REPARATIE', NULL, 3, 95.00, NULL, NULL),
    ('AVZ_C',   'AV-1008', 1, 'MOB-RAFT-MET', NULL, 3, 289.00, NULL, NULL),
    ('AVZ_C',   'AV-1008', 2, 'MAT-SURUB-440', NULL, 3, 17.40, NULL, NULL),
    ('FactCI',  'FC-2008', 1, 'MAT-ADEZIV-25', NULL, 40, 38.50, 'AVZ_C', 'AV-1007'),
    ('FactCI',  'FC-2008', 2, 'MAT-DISC-125', NULL, 25, 6.80, 'AVZ_C', 'AV-1007'),
    ('AVZ_C',   'AV-1009', 1, 'MOB-MASA-EXT', '140x80', 1, 1890.00, NULL, NULL),
    ('AVZ_C',   'AV-1009', 2, 'MOB-SCAUN-FAG', 'alb', 4, 245.00, NULL, NULL),
    ('FactCI',  'FC-2009', 1, 'MAT-GRUND-5L', NULL, 1, 64.90, NULL, NULL),
    ('FactCI',  'FC-2009', 2, 'MAT-DISC-125', NULL, -5, 6.80, NULL, NULL)
  ) AS v(tip, nr, scv, articol, detaliu, cant, pret, tip_sursa, nr_sursa)
  JOIN doc d ON d.tip_doc = v.tip AND d.nr_doc = v.nr
  JOIN articol a ON a.articol = v.articol
  LEFT JOIN doc s ON s.tip_doc = v.tip_sursa AND s.nr_doc = v.nr_sursa;

-- The invoice made from delivery note AV-1002.
INSERT INTO doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
SELECT f.data_doc, f.tip_doc, f.nr_doc, a.data_doc, a.tip_doc, a.nr_doc
  FROM doc f, doc a
 WHERE f.tip_doc = 'FactCI' AND f.nr_doc = 'FC-2003' AND a.tip_doc = 'AVZ_C' AND a.nr_doc = 'AV-1002';

-- The invoice of service report RS-301.
INSERT INTO doc_creare (data_doc, tip_doc, nr_doc, data_doc_sursa, tip_doc_sursa, nr_doc_sursa)
SELECT f.data_doc, f.tip_doc, f.nr_doc, r.data_doc, r.tip_doc, r.nr_doc
  FROM doc f, doc r
 WHERE f.tip_doc = 'FactCI' AND f.nr_doc = 'FC-2004' AND r.tip_doc = 'RepServ' AND r.nr_doc = 'RS-301';

-- Goods that go to a building site rather than to the partner's office.
INSERT INTO doc_adr_livrare (data_doc, tip_doc, nr_doc, judet, localitate, strada, nr_strada, adresa, cod_postal,
                             persoana_contact, persoana_contact_telefon)
SELECT d.data_doc, d.tip_doc, d.nr_doc, v.judet, v.localitate, v.strada, v.nr_strada, v.adresa, v.cod_postal, v.contact, v.tel
  FROM (VALUES
    ('AVZ_C', 'AV-1004', 'Timis', 'Dumbravita', 'Str. Petofi Sandor', '88', 'santier vila', '307160', 'Radu Stan', '0751 200 300'),
    ('FactCI', 'FC-2005', 'Timis', 'Dumbravita', 'Str. Petofi Sandor', '88', 'santier vila', '307160', 'Radu Stan', '0751 200 300'),
    ('AVZ_C', 'AV-1003', 'Arges', 'Izvoru', 'Str. Bisericii', '4', 'poarta verde', '117626', 'Popescu Ana', '0746 551 002')
  ) AS v(tip, nr, judet, localitate, strada, nr_strada, adresa, cod_postal, contact, tel)
  JOIN doc d ON d.tip_doc = v.tip AND d.nr_doc = v.nr;
