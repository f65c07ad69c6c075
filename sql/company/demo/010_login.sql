INSERT INTO eu (eu, denumire, cod_fiscal, adresa, jas_ip)
VALUES ('DEMO', 'Demo Distributie SRL', 'RO12345678', 'Str. Fabricii 12, Cluj-Napoca', '127.0.0.1:8443');

INSERT INTO emitent (emitent, nume, operator_parola, eu_punct_lucru, cod_casier_pos, da_nu_modif_data_listare,
                     magazie_sursa_default, da_nu_fact_pe_calc, email, telefon)
VALUES ('operator', 'Ana Pop', 'demo123', 'Sediu', 'POS1', false, 'M01', false, 'ana.pop@demo.ro', '0740000001'),
       ('depozit', 'Ion Rusu', 'depozit1', 'Depozit', NULL, true, 'M02', true, 'ion.rusu@demo.ro', '0740000002');

INSERT INTO aplicatie_mob (aplicatie_mob, descriere, activ)
VALUES ('wzubawb', 'Emitere AWB curieri', true),
       ('xTelQorvan', 'Aplicatie mobila', true);

INSERT INTO aplicatie_mob_emitent (aplicatie_mob, emitent, rol)
VALUES ('wzubawb', 'operator', 'expeditie');
