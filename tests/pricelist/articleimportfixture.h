/*
 * Holds a sample price list in CSV form and, in the same order, the article each record must read
 * back as. The wizard test writes ImportFixtureCsv to a file and imports it. It then expects the
 * list to hold its earlier articles plus one per entry of ImportFixtureArticles, with the last
 * entry's code at the tail. Each record after the heading line yields one entry. The blank lines
 * yield none, and so do the line breaks inside quoted fields, which join the parts of a
 * description.
 */
#pragma once
// A regional price list as it arrives: semicolon CSV with a heading line, quoted fields holding
// the delimiter, line breaks and doubled quotes, decimal commas and points, accents, a long
// description, blank lines and a few bad values. Columns: code; description; unit; price;
// labour %; category.
inline const char* const ImportFixtureCsv = R"(Codice;Descrizione;U.M.;Prezzo;Manodopera;Categoria
A.01.001;Scavo di sbancamento;mc;12.50;30;1
"A.01.002";"Scavo a sezione obbligata, fino a 2 m di profondità";"mc";"18,75";"35";1
"A.01.003";"Rinterro; con materiale di risulta";mc;8,20;40 %;1
"A.02.001";"Calcestruzzo per opere di fondazione 
classe C25/30, compreso il getto";mc;"135,00";25;2
"A.02.002";"Armatura in acciaio B450C
sagomata";kg;1,45;45;2
A.03.001;Muratura in laterizio con malta di calce idraulica, è compresa la formazione di spalle e architravi;mq.;"1.250,00";50;3

A.03.002;"Tubo in PVC diametro 3"" per scarichi";m;7,3;20;3
A.03.003;Intonaco civile a due strati su pareti interne, con malta bastarda dosata a 350 kg di cemento per m³ di sabbia, tirato in piano a frattazzo e rifinito con strato di colla, compresi i ponteggi fino a 3,50 m di altezza, l'onere per gli spigoli, le riprese e ogni altro onere e magistero per dare il lavoro finito a perfetta regola d'arte secondo le indicazioni della direzione lavori, anche in più riprese e in presenza di impianti già posati, con l'esclusione dei soli ponteggi esterni che saranno compensati a parte con le voci relative;mq;22,40;55;3
A.04.001;Pavimento in gres porcellanato;mq;;30;4
A.04.002;Zoccolino battiscopa;m;2*3;30;4
;Voce senza codice;cad;1,00;0;4
A.04.003;Porta interna in legno tamburato;cadauno pezzo singolo;380,00;20;4
A.04.004;Tinteggiatura con idropittura;mq;4,10;60;250
A.05.001;Ringhiera in ferro battuto, lavorata a disegno semplice, verniciata;kg;6,90;40;5
A.05.002;Cancello carraio “scorrevole” – motorizzato;cad;2.450,00;35;5
A.05.003;Grondaia in rame;m;38,5;30;5
A.05.004;Pluviale in rame diametro 80 mm;m;"29,00";30;5
"A.06.001";"Impermeabilizzazione con guaina bituminosa
armata con poliestere
spessore 4 mm";mq;14,60;35;6
A.06.002;Massetto in calcestruzzo alleggerito;mq;16,30;40;6
A.06.003;Vespaio areato con elementi plastici;mq;24,80;30;6
A.07.001;Impianto elettrico: punto luce;cad;45,00;65;7
A.07.002;Impianto elettrico: punto presa;cad;48,00;65;7
A.07.003;Quadro elettrico di appartamento;cad;320,00;50;7
A.08.001;Caldaia a condensazione 24 kW;cad;1.890,50;25;8
A.08.002;Radiatore in alluminio, per elemento;cad;32,00;20;8
A.08.003;Tubazione multistrato Ø 16 mm;m;6,80;45;8
A.09.001;Oneri di sicurezza – recinzione di cantiere;m;9,50;10;9
A.09.002;Cartellonistica di cantiere;cad;85,00;10;9
A.09.003;Trabattello mobile;giorno;12,00;10;9

)";

// What each article must read back as, in order (descriptions after the lines were joined).
struct ImportFixtureArticle
{
    // Item code with its surrounding quotes removed. The record whose code field is empty still
    // yields an entry, with "" here.
    const char* code;
    // Text after the quoted parts were joined across line breaks with one space. For example,
    // "fondazione " followed by a break and "classe" reads as "fondazione classe". A delimiter
    // inside quotes stays in the text, as in "Rinterro; con ...". The doubled quote in 3"" is
    // expected back as 3'.
    const char* description;
    // Unit as stored, which need not match the source. "mq." is expected as "mq". "cadauno pezzo
    // singolo" is expected cut to its first 15 characters, "cadauno pezzo s".
    const char* unit;
    // Price read from either decimal style. "12.50" gives 12.5 and "18,75" gives 18.75. "1.250,00"
    // gives 1250, with the point taken as a thousands mark once a comma follows. An empty field or
    // "2*3" gives 0.
    double price;
    // Labour percentage, with any trailing sign and space ignored, so "40 %" reads as 40.
    double labour;
    // Category number. The 250 in the source is expected as 0.
    int category;
};

// Entries follow the source record order, since the test checks the last imported article against
// the final code here. Adding or removing a CSV record means editing this table at the same
// position.
inline const ImportFixtureArticle ImportFixtureArticles[] = {
    {"A.01.001", "Scavo di sbancamento", "mc", 12.5, 30, 1},
    {"A.01.002", "Scavo a sezione obbligata, fino a 2 m di profondità", "mc", 18.75, 35, 1},
    {"A.01.003", "Rinterro; con materiale di risulta", "mc", 8.2, 40, 1},
    {"A.02.001", "Calcestruzzo per opere di fondazione classe C25/30, compreso il getto", "mc", 135, 25, 2},
    {"A.02.002", "Armatura in acciaio B450C sagomata", "kg", 1.45, 45, 2},
    {"A.03.001", "Muratura in laterizio con malta di calce idraulica, è compresa la formazione di spalle e architravi",
     "mq", 1250, 50, 3},
    {"A.03.002", "Tubo in PVC diametro 3' per scarichi", "m", 7.3, 20, 3},
    {"A.03.003",
     "Intonaco civile a due strati su pareti interne, con malta bastarda dosata a 350 kg di cemento per m³ di "
     "sabbia, tirato in piano a frattazzo e rifinito con strato di colla, compresi i ponteggi fino a 3,50 m di "
     "altezza, l'onere per gli spigoli, le riprese e ogni altro onere e magistero per dare il lavoro finito a "
     "perfetta regola d'arte secondo le indicazioni della direzione lavori, anche in più riprese e in presenza di "
     "impianti già posati, con l'esclusione dei soli ponteggi esterni che saranno compensati a parte con le voci "
     "relative",
     "mq", 22.4, 55, 3},
    {"A.04.001", "Pavimento in gres porcellanato", "mq", 0, 30, 4},
    {"A.04.002", "Zoccolino battiscopa", "m", 0, 30, 4},
    {"", "Voce senza codice", "cad", 1, 0, 4},
    {"A.04.003", "Porta interna in legno tamburato", "cadauno pezzo s", 380, 20, 4},
    {"A.04.004", "Tinteggiatura con idropittura", "mq", 4.1, 60, 0},
    {"A.05.001", "Ringhiera in ferro battuto, lavorata a disegno semplice, verniciata", "kg", 6.9, 40, 5},
    {"A.05.002", "Cancello carraio “scorrevole” – motorizzato", "cad", 2450, 35, 5},
    {"A.05.003", "Grondaia in rame", "m", 38.5, 30, 5},
    {"A.05.004", "Pluviale in rame diametro 80 mm", "m", 29, 30, 5},
    {"A.06.001", "Impermeabilizzazione con guaina bituminosa armata con poliestere spessore 4 mm", "mq", 14.6, 35, 6},
    {"A.06.002", "Massetto in calcestruzzo alleggerito", "mq", 16.3, 40, 6},
    {"A.06.003", "Vespaio areato con elementi plastici", "mq", 24.8, 30, 6},
    {"A.07.001", "Impianto elettrico: punto luce", "cad", 45, 65, 7},
    {"A.07.002", "Impianto elettrico: punto presa", "cad", 48, 65, 7},
    {"A.07.003", "Quadro elettrico di appartamento", "cad", 320, 50, 7},
    {"A.08.001", "Caldaia a condensazione 24 kW", "cad", 1890.5, 25, 8},
    {"A.08.002", "Radiatore in alluminio, per elemento", "cad", 32, 20, 8},
    {"A.08.003", "Tubazione multistrato Ø 16 mm", "m", 6.8, 45, 8},
    {"A.09.001", "Oneri di sicurezza – recinzione di cantiere", "m", 9.5, 10, 9},
    {"A.09.002", "Cartellonistica di cantiere", "cad", 85, 10, 9},
    {"A.09.003", "Trabattello mobile", "giorno", 12, 10, 9},
};
