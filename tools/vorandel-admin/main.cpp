// vorandel-admin: create, fill, dump, check and reindex a card table from the command line.

#include "admin_commands.h"
#include "dbase/error.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "Utilisation : vorandel-admin COMMANDE DOSSIER [N]\n"
    "\n"
    "Commandes :\n"
    "  create DOSSIER    crée une table de fiches vide (vorandel.dbf, .dbt et .mdx)\n"
    "  demo DOSSIER N    crée une table de N fiches de démonstration\n"
    "  dump DOSSIER      écrit les fiches visibles dans l'ordre de l'index, une par ligne,\n"
    "                    champs séparés par des tabulations (UTF-8, retours à la ligne \\n)\n"
    "  check DOSSIER     vérifie la table, son fichier mémo et son index les uns par rapport\n"
    "                    aux autres (code de sortie 0 si tout est cohérent, 1 sinon)\n"
    "  repair DOSSIER    fait les réparations de l'ouverture en écriture (fin de fichier\n"
    "                    coupée, blocs mémo, index), puis vérifie\n"
    "  reindex DOSSIER   reconstruit l'index\n"
    "\n"
    "dump et check ne modifient aucun fichier. DOSSIER est le dossier de vorandel.dbf ;\n"
    "dump, check, repair et reindex acceptent aussi le chemin d'un fichier .dbf.\n";

int usage(const std::string& problem) {
    if (!problem.empty())
        std::cerr << "vorandel-admin : " << problem << "\n\n";
    std::cerr << kUsage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vorandel::admin;
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc < 3)
        return usage(argc < 2 ? "commande manquante" : "dossier manquant");
    const std::string command = argv[1];
    const std::string target = argv[2];
    try {
        if (command == "demo") {
            if (argc != 4)
                return usage("la commande demo attend un dossier et un nombre de fiches");
            const std::string n = argv[3];
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                return usage("nombre de fiches invalide : « " + n + " »");
            return demoCommand(target, std::stoull(n), std::cout);
        }
        if (argc != 3)
            return usage("trop d'arguments pour la commande " + command);
        if (command == "create")
            return createCommand(target, std::cout);
        if (command == "dump")
            return dumpCommand(target, std::cout, std::cerr);
        if (command == "check")
            return checkCommand(target, std::cout);
        if (command == "repair")
            return repairCommand(target, std::cout);
        if (command == "reindex")
            return reindexCommand(target, std::cout);
        return usage("commande inconnue : « " + command + " »");
    } catch (const vorandel::Error& e) {
        std::cerr << "vorandel-admin : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vorandel-admin : erreur inattendue : " << e.what() << "\n";
        return 1;
    }
}
