/*
 * Holds the fixed French word lists that makeCard draws from, as constant arrays reached through
 * one accessor each. An accessor returns a span over its array, which carries the length, so a
 * randomly drawn list can grow without changing a count elsewhere. Categories, civil states and
 * workplaces are read by position instead, so their order and length matter. A random pick costs
 * one draw whatever the list length, so editing a list leaves the later draws of a card alone.
 * Texts must fit Windows-1252, since createDemoTable refuses a value it cannot encode.
 */
#include "demo_words.h"

namespace vorandel::demo {

namespace {

// The index is the category number used in makeCard: 0 marks a patient, 10 gets a laboratory and
// 11 may lose its first name. The order must also match kCategoryWeights and kWorkplaces, and all
// three need twelve entries.
constexpr std::string_view kCategories[] = {
    "Patients", "Médecins",    "Infirmières",    "Pharmaciens",  "Biologistes", "Dentistes",
    "Masseurs", "Accoucheurs", "Professionnels", "Ambulanciers", "Délégués",    "Divers"};

// makeCard takes entry 0 for men, 1 for some women born after 1990 and 2 for the other women, so a
// new order would give wrong titles.
constexpr std::string_view kCivilStates[] = {"Monsieur", "Mademoiselle", "Madame"};

// Given to patients only, by a draw of its own that looks at neither the title nor the birth year;
// other cards leave SITUATION empty. The endings in brackets let one entry serve both sexes.
constexpr std::string_view kSituations[] = {"Célibataire", "Concubinage", "Divorcé(e)", "Marié(e)",
                                            "Veuf(ve)"};

// Goes into ASSURANCE, for patients only. It is drawn apart from kInsuranceFunds, which fills
// HOMEDRESS, so any pairing of the two can occur.
constexpr std::string_view kInsurances[] = {
    "Régime 100 %", "Mutuelle Complémentaire", "Mutualité Sociale Agricole",
    "Couverture Maladie Universelle", "Absence de couverture"};

// Written in capitals, which titleCase turns to mixed case for about 8 cards in 100. It converts
// the accented capitals stored as C3 80 to C3 9E, and Œ; another letter outside ASCII would stay
// as it is. Blanks, hyphens and apostrophes start a new word, so DE LA FONTAINE becomes De La
// Fontaine. Double names join two picks with a hyphen, and nothing stops both picks from being the
// same.
constexpr std::string_view kSurnames[] = {
    "MARTIN",    "BERNARD",    "DUBOIS",      "THOMAS",   "ROBERT",     "RICHARD",
    "PETIT",     "DURAND",     "LEROY",       "MOREAU",   "SIMON",      "LAURENT",
    "LEFÈVRE",   "MICHEL",     "GARCIA",      "DAVID",    "BERTRAND",   "ROUX",
    "VINCENT",   "FOURNIER",   "MOREL",       "GIRARD",   "ANDRÉ",      "LEFEBVRE",
    "MERCIER",   "DUPONT",     "LAMBERT",     "BONNET",   "FRANÇOIS",   "MARTINEZ",
    "LEGRAND",   "GARNIER",    "FAURE",       "ROUSSEAU", "BLANC",      "GUÉRIN",
    "MULLER",    "HENRY",      "ROUSSEL",     "NICOLAS",  "PERRIN",     "MORIN",
    "MATHIEU",   "CLÉMENT",    "GAUTHIER",    "DUMONT",   "LOPEZ",      "FONTAINE",
    "CHEVALIER", "ROBIN",      "MASSON",      "SANCHEZ",  "GÉRARD",     "NGUYEN",
    "BOYER",     "DENIS",      "LEMAIRE",     "DUVAL",    "JOLY",       "GAUTIER",
    "ROGER",     "ROCHE",      "ROY",         "NOËL",     "MEYER",      "LUCAS",
    "MEUNIER",   "JEAN",       "PÉREZ",       "MARCHAND", "DUFOUR",     "BLANCHARD",
    "MARIE",     "BARBIER",    "BRUN",        "DUMAS",    "BRUNET",     "SCHMITT",
    "LEROUX",    "COLIN",      "FERNANDEZ",   "PIERRE",   "RENARD",     "ARNAUD",
    "ROLLAND",   "CARON",      "AUBERT",      "GIRAUD",   "LECLERC",    "VIDAL",
    "BOURGEOIS", "RENAUD",     "LEMOINE",     "PICARD",   "GAILLARD",   "PHILIPPE",
    "LECLERCQ",  "LACROIX",    "FABRE",       "DUPUIS",   "OLIVIER",    "RODRIGUEZ",
    "DA SILVA",  "HUBERT",     "LOUIS",       "CHARLES",  "GUILLOT",    "RIVIÈRE",
    "LE GALL",   "GUILLAUME",  "ADAM",        "RÉMY",     "MOULIN",     "GONZALEZ",
    "AUBRY",     "CARPENTIER", "BÉNARD",      "BRETON",   "COUSIN",     "D'ARTAGNAN",
    "L'HERMITE", "D'ALEMBERT", "N'DIAYE",     "D'ORNANO", "L'HUILLIER", "DE LA FONTAINE",
    "LE GOFF",   "LE BRIS",    "LE NÔTRE",    "MÉNARD",   "CÔTÉ",       "BOUCHÉ",
    "HÉBERT",    "THÉRY",      "DESCHÂTEAUX", "BOËL",     "PAGNOL",     "CHÂTELAIN",
    "FRÉMONT",   "PRÉVOST",    "VÉRON",       "BÉGUIN",   "LÉGER",      "JOUBERT",
    "TEXIER",    "GUIGNARD",   "AIRAULT",     "BOUTIN",   "MOINARD",    "GIRET",
    "RAGUENEAU", "PINEAU",     "MÉTAIS",      "BILLY",    "CHAUVET",    "COUTANT",
    "ŒUVRARD",   "ÉLOI",       "ÉMERY",       "ÉTIENNE",  "ZÉLIE"};

// Already in mixed case and never passed through titleCase. The e-mail address is built from the
// same name, so each accented letter used here needs an entry in mailPart to come out as ASCII:
// Jérôme gives jerome.
constexpr std::string_view kMaleFirstNames[] = {
    "Jean",        "Pierre",        "Michel",      "André",   "Philippe", "René",    "Louis",
    "Alain",       "Jacques",       "Bernard",     "Marcel",  "Daniel",   "Roger",   "Robert",
    "Paul",        "Claude",        "Christian",   "Henri",   "Georges",  "Nicolas", "François",
    "Patrick",     "Gérard",        "Christophe",  "Joseph",  "Julien",   "Maurice", "Raymond",
    "Stéphane",    "Frédéric",      "Jérôme",      "Benoît",  "Loïc",     "Noël",    "Joël",
    "Hervé",       "Rémi",          "Sébastien",   "Théo",    "Léo",      "Mathéo",  "Gaël",
    "Jean-Pierre", "Jean-François", "Pierre-Yves", "Raphaël", "Anaël",    "Cédric",  "Aurélien"};

// Picked for the cards that are not male, about 52 in 100. The same choice sets the leading 2 of a
// patient's social security number, so name and number agree.
constexpr std::string_view kFemaleFirstNames[] = {
    "Marie",        "Jeanne",      "Françoise",    "Monique",   "Catherine",  "Nathalie",
    "Isabelle",     "Jacqueline",  "Anne",         "Sylvie",    "Martine",    "Madeleine",
    "Nicole",       "Suzanne",     "Hélène",       "Christine", "Marguerite", "Denise",
    "Louise",       "Christiane",  "Yvonne",       "Élodie",    "Cécile",     "Agnès",
    "Thérèse",      "Chloé",       "Zoé",          "Anaïs",     "Gaëlle",     "Maëlys",
    "Léa",          "Inès",        "Mélanie",      "Solène",    "Adèle",      "Noémie",
    "Clémence",     "Bénédicte",   "Geneviève",    "Renée",     "Aurélie",    "Joëlle",
    "Marie-Claude", "Anne-Sophie", "Marie-Hélène", "Ève",       "Béatrice",   "Josiane",
    "Odette"};

// Repeated entries act as weights: rue fills 3 of the 14 places and so comes up about three times
// as often as each other kind.
constexpr std::string_view kStreetKinds[] = {"rue",   "rue",    "rue",    "avenue",  "boulevard",
                                             "place", "chemin", "allée",  "impasse", "route",
                                             "quai",  "cours",  "square", "lieu-dit"};

// Follows the street kind after one blank, so each entry carries its own article where it needs
// one: "rue" and "de l'Église" give "rue de l'Église". Kind and name are drawn apart, so every
// kind can meet every name.
constexpr std::string_view kStreetNames[] = {"de l'Église",
                                             "du Général-de-Gaulle",
                                             "Victor-Hugo",
                                             "Jean-Jaurès",
                                             "de la République",
                                             "des Tilleuls",
                                             "de la Gare",
                                             "du Moulin",
                                             "Pasteur",
                                             "de la Mairie",
                                             "des Écoles",
                                             "du Château",
                                             "Saint-Éloi",
                                             "de l'Abbaye",
                                             "des Vignes",
                                             "du 8-Mai-1945",
                                             "Émile-Zola",
                                             "Gambetta",
                                             "du Maréchal-Foch",
                                             "de Poitiers",
                                             "de Loudun",
                                             "de Châtellerault",
                                             "des Acacias",
                                             "du Lavoir",
                                             "de la Croix-Blanche",
                                             "des Peupliers",
                                             "Jules-Ferry",
                                             "Anatole-France",
                                             "de l'Hôtel-de-Ville",
                                             "Notre-Dame",
                                             "des Fontaines",
                                             "du Puits",
                                             "de la Poste",
                                             "des Marronniers",
                                             "du Stade",
                                             "Aristide-Briand",
                                             "de l'Industrie",
                                             "des Lilas",
                                             "Louis-Pasteur",
                                             "de la Libération",
                                             "des Trois-Moutiers",
                                             "de Thouars",
                                             "Clemenceau",
                                             "Marcel-Pagnol",
                                             "d'Aquitaine",
                                             "du Pont-Neuf",
                                             "de la Vienne",
                                             "Sainte-Radegonde"};

// Name, postal code, first two phone groups. The code must begin with two digits, which
// socialSecurity reads as the department: 86200 gives 86. The prefix has no final dot, as
// phoneGroups puts one before each group it adds. Names are copied as they stand, some in capitals
// and some in mixed case, and several towns may share a code.
constexpr Town kTowns[] = {{"LOUDUN", "86200", "05.49"},
                           {"POITIERS", "86000", "05.49"},
                           {"CHATELLERAULT", "86100", "05.49"},
                           {"CHAUVIGNY", "86300", "05.49"},
                           {"MIREBEAU", "86110", "05.49"},
                           {"MONCONTOUR", "86330", "05.49"},
                           {"LES TROIS MOUTIERS", "86120", "05.49"},
                           {"MONTS SUR GUESNES", "86420", "05.49"},
                           {"ROIFFE", "86120", "05.49"},
                           {"MARTAIZE", "86330", "05.49"},
                           {"ANGLIERS", "86330", "05.49"},
                           {"ARCAY", "86200", "05.49"},
                           {"MORTON", "86120", "05.49"},
                           {"SAIRES", "86420", "05.49"},
                           {"CEAUX EN LOUDUN", "86200", "05.49"},
                           {"Saint JEAN de SAUVES", "86330", "05.49"},
                           {"OUZILLY VIGNOLLES", "86200", "05.49"},
                           {"THOUARS", "79100", "05.49"},
                           {"OIRON", "79100", "05.49"},
                           {"Saint VARENT", "79330", "05.49"},
                           {"CHINON", "37500", "02.47"},
                           {"RICHELIEU", "37120", "02.47"},
                           {"TOURS", "37000", "02.47"},
                           {"SAUMUR", "49400", "02.41"},
                           {"ANGERS", "49000", "02.41"},
                           {"L'ISLE-JOURDAIN", "86150", "05.49"},
                           {"Lencloître", "86140", "05.49"},
                           {"Neuville-de-Poitou", "86170", "05.49"},
                           {"Saint-Maixent-l'École", "79400", "05.49"},
                           {"Niort", "79000", "05.49"},
                           {"La Rochelle", "17000", "05.46"},
                           {"Angoulême", "16000", "05.45"},
                           {"Limoges", "87000", "05.55"},
                           {"Bordeaux", "33000", "05.56"},
                           {"Nantes", "44000", "02.40"},
                           {"Les Sables-d'Olonne", "85100", "02.51"},
                           {"Châteauroux", "36000", "02.54"},
                           {"Saint-Étienne", "42000", "04.77"},
                           {"Besançon", "25000", "03.81"},
                           {"Évreux", "27000", "02.32"},
                           {"Nîmes", "30000", "04.66"},
                           {"Sète", "34200", "04.67"},
                           {"Paris", "75015", "01.45"},
                           {"Lyon", "69003", "04.78"},
                           {"Marseille", "13008", "04.91"},
                           {"Clermont-Ferrand", "63000", "04.73"}};

// Française stands in 7 of the 14 places, so about half the cards get it. Drawn for every card,
// patient or not.
constexpr std::string_view kNationalities[] = {
    "Française",  "Française", "Française", "Française", "Française", "Française", "Française",
    "Portugaise", "Espagnole", "Belge",     "Allemande", "Anglaise",  "Suisse",    "Monégasque"};

// Drawn for patients only, without regard to sex or age; other cards leave PROFADRESS empty.
constexpr std::string_view kPatientProfessions[] = {"Agriculteur",
                                                    "Enseignant",
                                                    "Retraité",
                                                    "Retraitée",
                                                    "Employée de bureau",
                                                    "Artisan",
                                                    "Infirmier",
                                                    "Chef d'entreprise",
                                                    "Aide-soignante",
                                                    "Étudiant",
                                                    "Ouvrier agricole",
                                                    "Commerçant",
                                                    "Sans profession",
                                                    "Agent d' assurance",
                                                    "Expert comptable",
                                                    "Géomètre expert",
                                                    "Secrétaire à domicile",
                                                    "Maître d' oeuvre",
                                                    "Vétérinaire",
                                                    "Notaire",
                                                    "Boulanger",
                                                    "Viticulteur",
                                                    "Conducteur d'engins",
                                                    "Agent de sécurité",
                                                    "Éleveur",
                                                    "Menuisier",
                                                    "Coiffeuse",
                                                    "Puéricultrice"};

// Fills MEDECIN on patient cards. The names stand alone: they are not looked up among the cards of
// category 1, whose surnames come from kSurnames.
constexpr std::string_view kDoctors[] = {
    "AUDEBERT", "BÉRAUD",  "BOISSEAU",  "CHAIGNEAU", "DELAUNAY", "DESCHAMPS", "FERCHAUD",
    "GIRAULT",  "GODARD",  "GUÉRINEAU", "JAMIN",     "LAMOTTE",  "MAROLLEAU", "NAUDIN",
    "PAPIN",    "POUPARD", "QUINTARD",  "RAVARD",    "SAVARY",   "TALBOT",    "VERGNAUD"};

// Used only for category 10 (Délégués), where the choice goes into LABODRESS; every other category
// leaves that field empty.
constexpr std::string_view kLaboratories[] = {
    "ABBOTT",           "ARKOPHARMA", "ASTRA ZENECA",    "BAYER",
    "BIOCODEX",         "BOIRON",     "CHIESI",          "ELI LILLY",
    "GLAXO SMITHKLINE", "INNOTHERA",  "NOVARTIS France", "PFIZER",
    "PIERRE FABRE",     "RATIOPHARM", "ROCHE",           "SANOFI SYNTHELABO",
    "SERVIER",          "URGO"};

// Fills HOMEDRESS on patient cards. In a bulk-written table a value longer than its non-memo field
// is cut to the field length, so a long entry can lose its end.
constexpr std::string_view kInsuranceFunds[] = {
    "CPAM de la Vienne",       "CPAM des Deux-Sèvres",   "MSA Poitou",           "MGEN",
    "Harmonie Mutuelle",       "CPAM d'Indre-et-Loire",  "Mutuelle de Poitiers", "MAAF Santé",
    "Caisse régionale du RSI", "CPAM de Maine-et-Loire", "Mutuelle Générale",    "MACIF Santé"};

// Follows the @ directly, so an entry starts without one. As a worked pick, a raw value of 100
// gives 100 % 7 = 2, the third entry; with an eighth domain the same value would give index 4.
constexpr std::string_view kMailDomains[] = {"orange.fr", "wanadoo.fr", "free.fr", "laposte.net",
                                             "sfr.fr",    "gmail.com",  "yahoo.fr"};

// One to three are picked for about a quarter of the patients and joined with line breaks, without
// dates, so each entry is a full sentence with its own capital. Each pick is from the whole list,
// so the same sentence can come twice.
constexpr std::string_view kLivingConditions[] = {
    "Vit seul(e), au rez-de-chaussée.",
    "Vit en couple, maison de plain-pied.",
    "Aide ménagère deux fois par semaine.",
    "Portage des repas assuré par la mairie.",
    "Fille à proximité, passe tous les jours.",
    "Escalier difficile : chambre à l'étage.",
    "Animal de compagnie : un chien.",
    "Pas de véhicule ; dépend des voisins pour les courses.",
    "Téléassistance installée en 2019.",
    "Logement humide, chauffage au bois.",
    "Infirmière à domicile le matin.",
    "Trois enfants à charge."};

// These start in lower case because memoLines sets a date and " : " in front, as in "dd/mm/yyyy :
// tension 13/8, RAS.". One to four go on about 35 patient cards in 100, each in a later year than
// the line before.
constexpr std::string_view kConsultationNotes[] = {
    "renouvellement d'ordonnance.",
    "tension 13/8, RAS.",
    "vaccin antigrippal fait.",
    "douleurs lombaires ; kinésithérapie prescrite.",
    "bilan sanguin demandé (glycémie, cholestérol).",
    "certificat de sport délivré.",
    "angine ; antibiotique 6 jours.",
    "suivi diabète : HbA1c à 7,1 %.",
    "contrôle post-opératoire, cicatrisation correcte.",
    "entorse cheville droite, strapping.",
    "consultation pour fatigue ; arrêt de travail 3 jours.",
    "orientation vers le cardiologue."};

// Indexed by category, so the empty strings must stay: they hold the places of categories 0, 10
// and 11. Elsewhere about half the cards get the text before the street, such as "Pharmacie, 12,
// rue Pasteur" for category 3. Category 0 is also ruled out by the patient test in makeCard.
constexpr std::string_view kWorkplaces[] = {"",
                                            "Cabinet médical",
                                            "Cabinet infirmier",
                                            "Pharmacie",
                                            "Laboratoire d'analyses",
                                            "Cabinet dentaire",
                                            "Cabinet de kinésithérapie",
                                            "Maternité",
                                            "Cabinet",
                                            "Ambulances",
                                            "",
                                            ""};

} // namespace

// The arrays have static storage, so this span and those of the accessors below stay valid for the
// whole run; callers neither free nor alter them.
std::span<const std::string_view> categories() {
    return kCategories;
}
std::span<const std::string_view> civilStates() {
    return kCivilStates;
}
std::span<const std::string_view> situations() {
    return kSituations;
}
std::span<const std::string_view> insurances() {
    return kInsurances;
}
std::span<const std::string_view> surnames() {
    return kSurnames;
}
std::span<const std::string_view> maleFirstNames() {
    return kMaleFirstNames;
}
std::span<const std::string_view> femaleFirstNames() {
    return kFemaleFirstNames;
}
std::span<const std::string_view> streetKinds() {
    return kStreetKinds;
}
std::span<const std::string_view> streetNames() {
    return kStreetNames;
}
// makeCard keeps a reference to one of these rows while it fills the card, which works because the
// span points at the array itself and not at a copy.
std::span<const Town> towns() {
    return kTowns;
}
std::span<const std::string_view> nationalities() {
    return kNationalities;
}
std::span<const std::string_view> patientProfessions() {
    return kPatientProfessions;
}
std::span<const std::string_view> doctors() {
    return kDoctors;
}
std::span<const std::string_view> laboratories() {
    return kLaboratories;
}
std::span<const std::string_view> insuranceFunds() {
    return kInsuranceFunds;
}
std::span<const std::string_view> mailDomains() {
    return kMailDomains;
}
std::span<const std::string_view> livingConditions() {
    return kLivingConditions;
}
std::span<const std::string_view> consultationNotes() {
    return kConsultationNotes;
}
// makeCard indexes this span with the category and no bounds test, so its length must cover
// category 11.
std::span<const std::string_view> workplaces() {
    return kWorkplaces;
}

} // namespace vorandel::demo
