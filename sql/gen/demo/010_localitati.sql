-- Demo locality lists of the four couriers: the places the demo partners live in, and
-- same-named villages of one county (three "Izvoru" in Arges, two "Valea Mare" in Arges),
-- plus one name found in two counties.

INSERT INTO localitate_fan (localitate, judet) VALUES
    ('Alba Iulia', 'Alba'), ('Apahida', 'Cluj'), ('Brasov', 'Brasov'), ('Bucuresti', 'Bucuresti'),
    ('Cisnadie', 'Sibiu'), ('Cluj-Napoca', 'Cluj'), ('Constanta', 'Constanta'), ('Dumbravita', 'Timis'),
    ('Floresti', 'Cluj'), ('Iasi', 'Iasi'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'),
    ('Oradea', 'Bihor'), ('Pitesti', 'Arges'), ('Sanpaul', 'Cluj'), ('Sanpaul', 'Harghita'), ('Sibiu', 'Sibiu'),
    ('Timisoara', 'Timis'), ('Turda', 'Cluj'), ('Valea Mare', 'Arges'), ('Valea Mare', 'Arges');

INSERT INTO localitate_dpd (name, municipality, region, id, countryid) VALUES
    ('Alba Iulia', 'Alba Iulia', 'Alba', '642279001', '642'),
    ('Apahida', 'Apahida', 'Cluj', '642279312', '642'),
    ('Brasov', 'Brasov', 'Brasov', '642279420', '642'),
    ('Bucuresti', 'Bucuresti', 'Bucuresti', '642279132', '642'),
    ('Cisnadie', 'Cisnadie', 'Sibiu', '642280117', '642'),
    ('Cluj-Napoca', 'Cluj-Napoca', 'Cluj', '642279310', '642'),
    ('Constanta', 'Constanta', 'Constanta', '642279505', '642'),
    ('Dumbravita', 'Dumbravita', 'Timis', '642280644', '642'),
    ('Floresti', 'Floresti', 'Cluj', '642279333', '642'),
    ('Iasi', 'Iasi', 'Iasi', '642279760', '642'),
    ('Izvoru', 'Mozaceni', 'Arges', '642278061', '642'),
    ('Izvoru', 'Recea', 'Arges', '642278062', '642'),
    ('Izvoru', 'Valea Danului', 'Arges', '642278063', '642'),
    ('Oradea', 'Oradea', 'Bihor', '642279201', '642'),
    ('Pitesti', 'Pitesti', 'Arges', '642278001', '642'),
    ('Sanpaul', 'Sanpaul', 'Cluj', '642279355', '642'),
    ('Sanpaul', 'Sanpaul', 'Harghita', '642279688', '642'),
    ('Sibiu', 'Sibiu', 'Sibiu', '642280100', '642'),
    ('Timisoara', 'Timisoara', 'Timis', '642280600', '642'),
    ('Turda', 'Turda', 'Cluj', '642279320', '642'),
    ('Valea Mare', 'Stefan cel Mare', 'Arges', '642278140', '642'),
    ('Valea Mare', 'Valea Mare-Pravat', 'Arges', '642278141', '642');

INSERT INTO localitate_smd (localitate, cod_judet, localitate_sup, id_localitate, cod_postal, judet, id_judet) VALUES
    ('Alba Iulia', 'AB', 'Alba Iulia', '1001', '510010', 'Alba', '1'),
    ('Apahida', 'CJ', 'Apahida', '5401', '407035', 'Cluj', '13'),
    ('Brasov', 'BV', 'Brasov', '3101', '500001', 'Brasov', '8'),
    ('Sector 2', 'B', 'Bucuresti', '9002', '021422', 'Bucuresti', '10'),
    ('Sector 3', 'B', 'Bucuresti', '9003', '030011', 'Bucuresti', '10'),
    ('Cisnadie', 'SB', 'Cisnadie', '7502', '555300', 'Sibiu', '34'),
    ('Cluj-Napoca', 'CJ', 'Cluj-Napoca', '5400', '400001', 'Cluj', '13'),
    ('Constanta', 'CT', 'Constanta', '5601', '900001', 'Constanta', '14'),
    ('Dumbravita', 'TM', 'Dumbravita', '8315', '307160', 'Timis', '37'),
    ('Floresti', 'CJ', 'Floresti', '5433', '407280', 'Cluj', '13'),
    ('Iasi', 'IS', 'Iasi', '6401', '700001', 'Iasi', '24'),
    ('Izvoru', 'AG', 'Mozaceni', '1861', '117430', 'Arges', '3'),
    ('Izvoru', 'AG', 'Recea', '1862', '117626', 'Arges', '3'),
    ('Izvoru', 'AG', 'Valea Danului', '1863', '117715', 'Arges', '3'),
    ('Oradea', 'BH', 'Oradea', '2201', '410001', 'Bihor', '5'),
    ('Pitesti', 'AG', 'Pitesti', '1801', '110001', 'Arges', '3'),
    ('Sanpaul', 'CJ', 'Sanpaul', '5460', '407510', 'Cluj', '13'),
    ('Sanpaul', 'HR', 'Mihaileni', '6160', '537285', 'Harghita', '20'),
    ('Sibiu', 'SB', 'Sibiu', '7501', '550001', 'Sibiu', '34'),
    ('Timisoara', 'TM', 'Timisoara', '8301', '300001', 'Timis', '37'),
    ('Turda', 'CJ', 'Turda', '5402', '401001', 'Cluj', '13'),
    ('Valea Mare', 'AG', 'Stefan cel Mare', '1890', '117720', 'Arges', '3'),
    ('Valea Mare', 'AG', 'Valea Mare-Pravat', '1891', '117795', 'Arges', '3');

INSERT INTO localitate_nemo (localitate, judet) VALUES
    ('Alba Iulia', 'Alba'), ('Apahida', 'Cluj'), ('Brasov', 'Brasov'), ('Bucuresti', 'Bucuresti'),
    ('Cisnadie', 'Sibiu'), ('Cluj-Napoca', 'Cluj'), ('Constanta', 'Constanta'), ('Dumbravita', 'Timis'),
    ('Floresti', 'Cluj'), ('Iasi', 'Iasi'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'), ('Izvoru', 'Arges'),
    ('Oradea', 'Bihor'), ('Pitesti', 'Arges'), ('Sanpaul', 'Cluj'), ('Sanpaul', 'Harghita'), ('Sibiu', 'Sibiu'),
    ('Timisoara', 'Timis'), ('Turda', 'Cluj'), ('Valea Mare', 'Arges'), ('Valea Mare', 'Arges');
