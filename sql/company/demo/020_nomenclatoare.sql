-- Demo nomenclatures of a small distributor of furniture and building materials in Cluj.

INSERT INTO judet (judet, cod_judet, discontinued) VALUES
    ('Alba', 'AB', false), ('Arad', 'AR', false), ('Arges', 'AG', false), ('Bacau', 'BC', false),
    ('Bihor', 'BH', false), ('Bistrita-Nasaud', 'BN', false), ('Botosani', 'BT', false), ('Braila', 'BR', false),
    ('Brasov', 'BV', false), ('Bucuresti', 'B', false), ('Bucuresti', 'BU', true), ('Buzau', 'BZ', false),
    ('Calarasi', 'CL', false), ('Caras-Severin', 'CS', false), ('Cluj', 'CJ', false), ('Constanta', 'CT', false),
    ('Covasna', 'CV', false), ('Dambovita', 'DB', false), ('Dolj', 'DJ', false), ('Galati', 'GL', false),
    ('Giurgiu', 'GR', false), ('Gorj', 'GJ', false), ('Harghita', 'HR', false), ('Hunedoara', 'HD', false),
    ('Ialomita', 'IL', false), ('Iasi', 'IS', false), ('Ilfov', 'IF', false), ('Maramures', 'MM', false),
    ('Mehedinti', 'MH', false), ('Mures', 'MS', false), ('Neamt', 'NT', false), ('Olt', 'OT', false),
    ('Prahova', 'PH', false), ('Salaj', 'SJ', false), ('Satu Mare', 'SM', false), ('Sibiu', 'SB', false),
    ('Suceava', 'SV', false), ('Teleorman', 'TR', false), ('Timis', 'TM', false), ('Tulcea', 'TL', false),
    ('Valcea', 'VL', false), ('Vaslui', 'VS', false), ('Vrancea', 'VN', false);

INSERT INTO localitate_judet_tara (localitate, judet, cod_iso_tara, cod_postal_localitate) VALUES
    ('Alba Iulia', 'Alba', 'RO', '510010'),
    ('Apahida', 'Cluj', 'RO', '407035'),
    ('Brasov', 'Brasov', 'RO', '500001'),
    ('Bucuresti', 'Bucuresti', 'RO', '010011'),
    ('Cisnadie', 'Sibiu', 'RO', '555300'),
    ('Cluj-Napoca', 'Cluj', 'RO', '400001'),
    ('Constanta', 'Constanta', 'RO', '900001'),
    ('Dumbravita', 'Timis', 'RO', '307160'),
    ('Floresti', 'Cluj', 'RO', '407280'),
    ('Iasi', 'Iasi', 'RO', '700001'),
    ('Izvoru', 'Arges', 'RO', '117430'),
    ('Izvoru', 'Arges', 'RO', '117626'),
    ('Izvoru', 'Arges', 'RO', '117715'),
    ('Oradea', 'Bihor', 'RO', '410001'),
    ('Pitesti', 'Arges', 'RO', '110001'),
    ('Sanpaul', 'Cluj', 'RO', '407510'),
    ('Sanpaul', 'Harghita', 'RO', '537285'),
    ('Sibiu', 'Sibiu', 'RO', '550001'),
    ('Timisoara', 'Timis', 'RO', '300001'),
    ('Turda', 'Cluj', 'RO', '401001'),
    ('Budapesta', 'Budapesta', 'HU', '1011');

INSERT INTO magazie (magazie, denumire, eu_punct_lucru) VALUES
    ('M01', 'Depozit central Cluj-Napoca', 'Sediu'),
    ('M02', 'Depozit Turda', 'Depozit'),
    ('M03', 'Magazin Floresti', 'Magazin');

INSERT INTO articol (articol, den_scurta, um, da_nu_stocabil, da_nu_produs_finit, greutate_bruta) VALUES
    ('MOB-SCAUN-FAG', 'Scaun lemn fag', 'buc', true, false, 4.2),
    ('MOB-RAFT-MET', 'Raft metalic 5 polite', 'buc', true, false, 14.0),
    ('MAT-ADEZIV-25', 'Adeziv gresie 25kg', 'sac', true, false, 25.3),
    ('MAT-GRUND-5L', 'Grund amorsa 5L', 'buc', true, false, 5.6),
    ('MAT-SURUB-440', 'Suruburi 4x40 set 100', 'set', true, false, 0.45),
    ('MAT-DISC-125', 'Disc debitare 125mm', 'buc', true, false, 0.08),
    ('MAT-PROFIL-CD', 'Profil CD 3m', 'buc', true, false, NULL),
    ('MOB-MASA-EXT', 'Masa extensibila stejar', 'buc', false, true, 38.5),
    ('MOB-DULAP-2U', 'Dulap 2 usi pin', 'buc', false, true, 62.0),
    ('SRV-TRANSPORT', 'Transport', 'km', false, false, NULL),
    ('SRV-MONTAJ', 'Montaj mobilier', 'ora', false, false, NULL),
    ('SRV-REPARATIE', 'Manopera reparatie', 'ora', false, false, NULL);

INSERT INTO partener (partener, cod_fiscal, da_nu_persoana_juridica, mod_livrare_marfa_default, judet, localitate,
                      strada, nr_strada, adresa, cod_postal, telefon, email_adr, contacte_telefoane) VALUES
    ('Alfa Construct SRL', 'RO21458963', true, 'Standard', 'Cluj', 'Cluj-Napoca',
     'Str. Fabricii de Zahar', '45', 'et. 2', '400632', '0264 555 101', 'office@alfaconstruct.ro', 'Mihai Pop 0740 111 222'),
    ('Mobila Casei SRL', 'RO18896320', true, 'Cont Colector', 'Brasov', 'Brasov',
     'Str. Zizinului', '112', '', '500407', '0268 410 220', 'comenzi@mobilacasei.ro', NULL),
    ('Popescu Ion', NULL, false, NULL, 'Arges', 'Izvoru',
     'Str. Principala', '17', '', '117430', '0745 320 118', 'ion.popescu@gmail.com', NULL),
    ('Hotel Carpati SA', 'RO4512875', true, NULL, 'Sibiu', 'Sibiu',
     'Bd. Victoriei', '8', '', '550024', '0269 211 500', 'receptie@hotelcarpati.ro', 'Receptie 0269 211 501'),
    ('Ionescu Maria', NULL, false, 'Cont Colector', 'Bucuresti', 'Bucuresti',
     'Str. Lizeanu', '21', 'bl. 3, sc. A, ap. 12, Sector 2', '021422', '0722 908 765', 'maria.ionescu@yahoo.com', NULL),
    ('Tehno Instal SRL', 'RO30117452', true, 'Standard', 'Timis', 'Timisoara',
     'Calea Aradului', '56', '', '300291', '0256 432 900', 'achizitii@tehnoinstal.ro', NULL),
    ('Farmacia Verde SRL', 'RO25567019', true, NULL, 'Iasi', 'Iasi',
     'Str. Palat', '3', '', '700019', '0232 214 655', 'contabilitate@farmaciaverde.ro', NULL),
    ('Agro Vest SRL', 'RO16698044', true, NULL, 'Bihor', 'Oradea',
     'Str. Ogorului', '70', 'hala 2', '410554', '0259 470 330', 'office@agrovest.ro', NULL);

INSERT INTO partener_punct_lucru (partener, partener_punct_lucru, judet, localitate, strada, nr_strada, adresa,
                                  cod_postal, telefon, email_adr) VALUES
    ('Alfa Construct SRL', 'Santier Floresti', 'Cluj', 'Floresti', 'Str. Eroilor', '200', 'santier bloc B2',
     '407280', '0740 111 223', 'santier@alfaconstruct.ro'),
    ('Alfa Construct SRL', 'Depozit Apahida', 'Cluj', 'Apahida', 'Str. Libertatii', '9', '', '407035',
     '0740 111 224', 'depozit@alfaconstruct.ro'),
    ('Hotel Carpati SA', 'Restaurant Cisnadie', 'Sibiu', 'Cisnadie', 'Str. Cetatii', '4', '', '555300',
     '0269 561 200', 'restaurant@hotelcarpati.ro'),
    ('Farmacia Verde SRL', 'Farmacia Tatarasi', 'Iasi', 'Iasi', 'Str. Ion Creanga', '36', 'parter', '700317',
     '0232 214 656', 'tatarasi@farmaciaverde.ro'),
    ('Farmacia Verde SRL', 'Farmacia Pacurari', 'Iasi', 'Iasi', 'Sos. Pacurari', '120', '', '700545',
     '0232 214 657', 'pacurari@farmaciaverde.ro');

INSERT INTO eu_banca (banca, cont_banca, moneda, da_nu_implicit, da_nu_implicit_pos, conts, conta, jurnal,
                      eu_punct_lucru, tip_cont_banca, nr_zile_medie_an_default, zile_decalaj_dobinda_finala,
                      discontinued, partener_dividende) VALUES
    ('Banca Transilvania', 'RO49BTRLRONCRT0345678901', 'RON', true, true, '5121', '5121.01', 'BT', 'Sediu',
     'curent', 365, 0, false, NULL),
    ('BCR', 'RO27RNCB0106026598760001', 'RON', false, false, '5121', '5121.02', 'BCR', 'Depozit', 'curent',
     365, 0, false, NULL),
    ('ING Bank', 'RO66INGB0000999901234567', 'EUR', false, false, '5124', '5124.01', 'ING', 'Sediu', 'valuta',
     360, 2, false, NULL),
    ('Libra Internet Bank', 'RO12BREL0002001234560100', 'RON', false, false, '5121', '5121.03', 'LIB', 'Sediu',
     'curent', 365, 0, true, NULL);

-- The warehouse operator may not collect on the EUR account.
INSERT INTO emitent_eu_banca_interzis (emitent, banca, cont_banca) VALUES
    ('depozit', 'ING Bank', 'RO66INGB0000999901234567');

INSERT INTO fc_tip_serviciu (tip_serviciu) VALUES
    ('Standard'), ('Cont Colector'), ('Red Code'), ('Express Loco 2H'), ('Transport Marfa');

INSERT INTO fc_tip_plata (tip_plata) VALUES ('Expeditor'), ('Destinatar');

INSERT INTO fc_observatii (observatie) VALUES
    ('Fragil'), ('A se livra dupa ora 12'), ('Sunati destinatarul inainte de livrare'),
    ('Marfa paletizata'), ('Se deschide coletul la livrare');

-- Courier accounts; every service points at the demo courier sandbox on this machine.
INSERT INTO firma_servicii_web (firma, client_id, client_den, user_name, user_pass, adresa_ip, protocol_transmisie,
                                id_eu, nume_eu, magazie, eu_punct_lucru) VALUES
    ('Fan Courier', '7032158', 'Cluj Sediu', 'demo.fan', 'fan-demo-1', '127.0.0.1:8443/fancourier', 'https',
     NULL, 'Demo Distributie Sediu', 'M01', 'Sediu'),
    ('Fan Courier', '7032159', 'Turda Depozit', 'demo.fan.turda', 'fan-demo-2', '127.0.0.1:8443/fancourier', 'https',
     NULL, 'Demo Distributie Depozit', 'M02', 'Depozit'),
    ('DPD', '400117223', 'Vanzari', 'demo.dpd', 'dpd-demo-1', '127.0.0.1:8443/dpd', 'https',
     NULL, 'Demo Distributie', 'M01', 'Sediu'),
    ('SameDay', 'SMD-1041', 'Cluj Sediu', 'demo.sameday', 'smd-demo-1', '127.0.0.1:8443/sameday', 'https',
     '6151', 'Demo Distributie Sediu', 'M01', 'Sediu'),
    ('SameDay', 'SMD-1042', 'Turda Depozit', 'demo.sameday', 'smd-demo-1', '127.0.0.1:8443/sameday', 'https',
     '6152', 'Demo Distributie Depozit', 'M02', 'Depozit'),
    ('NemoExpres', '3107', 'Cluj', 'demo.nemo', 'nemo-demo-api-key', '127.0.0.1:8443/nemo', 'https',
     '11', 'Demo Distributie Sediu', 'M01', 'Sediu'),
    ('NemoExpres', '3108', 'Floresti', 'demo.nemo', 'nemo-demo-api-key', '127.0.0.1:8443/nemo', 'https',
     '12', 'Demo Distributie Magazin', 'M03', 'Magazin');
