// vorandel-admin: prepare, create, fill, dump, check, repair and reindex a card table from the
// command line. Exit codes: 0 done, 1 failed (or the checked table is inconsistent), 2 wrong call.

#include "admin_commands.h"
#include "backup_commands.h"
#include "base/error.h"
#include "init_command.h"
#include "platform/data_folder.h"
#include "platform/installed_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <iostream>
#include <memory>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Goes to standard output for --help and to standard error from usage() when the command has no
// line of its own. A new command has to be added here, in commandUsage() and in the dispatch of
// run().
constexpr const char* kUsage =
    "Utilisation : vorandel-admin COMMANDE [DOSSIER] [N]\n"
    "              vorandel-admin --help | --version\n"
    "\n"
    "Commandes :\n"
    "  init [DOSSIER]    prépare le dossier de données s'il n'existe pas : le crée avec une\n"
    "                    table de fiches vide et la page d'aide ; un dossier qui existe déjà\n"
    "                    n'est jamais modifié (par défaut VORANDEL_DATA_DIR, sinon ~/Vorandel)\n"
    "  create DOSSIER    crée une table de fiches vide (vorandel.dbf, .dbt et .mdx)\n"
    "  demo DOSSIER N    crée une table de N fiches de démonstration\n"
    "  dump DOSSIER      écrit les fiches visibles dans l'ordre de l'index, une par ligne,\n"
    "                    champs séparés par des tabulations (UTF-8, retours à la ligne \\n)\n"
    "  check DOSSIER     vérifie la table, son fichier mémo et son index les uns par rapport\n"
    "                    aux autres (code de sortie 0 si tout est cohérent, 1 sinon)\n"
    "  repair DOSSIER    fait les réparations de l'ouverture en écriture (fin de fichier\n"
    "                    coupée, blocs mémo, index), puis vérifie\n"
    "  reindex DOSSIER   reconstruit l'index\n"
    "  backup [--keep N] [DOSSIER] DESTINATION\n"
    "                    écrit une sauvegarde vérifiée DESTINATION/Vorandel-AAAAMMJJ-HHMMSS/\n"
    "                    et ne garde que les N plus récentes (30 par défaut)\n"
    "  restore SAUVEGARDE [DOSSIER]\n"
    "                    remet la table d'une sauvegarde à la place de la table du dossier,\n"
    "                    sauvegardée d'abord dans DOSSIER/Sauvegardes\n"
    "  restore --list [DOSSIER-DE-SAUVEGARDES]\n"
    "                    liste les sauvegardes, leur date et leur nombre de fiches\n"
    "  purge [DOSSIER]   retire pour de bon les fiches supprimées (l'ancienne table est\n"
    "                    sauvegardée d'abord dans DOSSIER/Sauvegardes)\n"
    "\n"
    "dump et check ne modifient aucun fichier. DOSSIER est le dossier de vorandel.dbf ;\n"
    "dump, check, repair et reindex acceptent aussi le chemin d'un fichier .dbf.\n"
    "Sans DOSSIER, backup, restore et purge prennent le dossier de données\n"
    "(VORANDEL_DATA_DIR, sinon ~/Vorandel) ; restore et purge refusent tant qu'un autre\n"
    "programme a la table ouverte.\n"
    "\n"
    "Options :\n"
    "  -h, --help        affiche cette aide\n"
    "  -v, --version     affiche la version\n"
    "\n"
    "Code de sortie : 0 réussite, 1 échec ou table incohérente, 2 appel incorrect.\n";

// The usage line of each command, shown when it is called wrongly.
std::string commandUsage(const std::string& command) {
    // Holds only the commands run() handles itself; the lines for backup, restore and purge come
    // from backupUsage(). The table is static, so it is built once, on the first call.
    static const std::vector<std::pair<std::string, std::string>> lines = {
        {"init", "init [DOSSIER]"},     {"create", "create DOSSIER"}, {"demo", "demo DOSSIER N"},
        {"dump", "dump DOSSIER"},       {"check", "check DOSSIER"},   {"repair", "repair DOSSIER"},
        {"reindex", "reindex DOSSIER"},
    };
    for (const auto& [name, line] : lines)
        if (name == command)
            return "Utilisation : vorandel-admin " + line + "\n";
    // The callers read an empty string as "no such command", so a command without a line here or
    // in backupUsage() can't be run, init apart.
    return vorandel::admin::backupUsage(command);
}

// Hands back exit code 2, so that a caller can report a wrong call and leave with one "return
// usage(...)". Without a usage line for the command, the whole help follows the problem.
int usage(const std::string& problem, const std::string& command = {}) {
    std::cerr << "vorandel-admin : " << problem << "\n\n";
    const std::string line = commandUsage(command);
    if (line.empty())
        std::cerr << kUsage;
    else
        std::cerr << line << "Essayez « vorandel-admin --help » pour en savoir plus.\n";
    return 2;
}

// Qt's text becomes the bytes the system uses for file names, which is what the standard file
// functions expect. Commands and option names pass through here too, so they can be compared with
// plain literals.
std::string local(const QString& s) {
    return QFile::encodeName(s).toStdString();
}

// The folder the program itself would use: VORANDEL_DATA_DIR, else ~/Vorandel.
std::string defaultDataFolder() {
    using vorandel::platform::DataFolder;
    // An unset variable gives an empty string, and the choice between it and the home folder is
    // left to resolve().
    const QString env = QProcessEnvironment::systemEnvironment().value("VORANDEL_DATA_DIR");
    return local(DataFolder::resolve({}, env, QDir::homePath()).path());
}

// A progress line for big tables, rewritten in place and wiped at the end.
vorandel::admin::Progress terminalProgress() {
    // 64 × 2^20 = 67,108,864. Smaller totals show nothing, and the test also keeps a zero total
    // away from the division below.
    constexpr std::uint64_t kBig = std::uint64_t(64) << 20;
    // Shared, so that copies of the callback agree on the last percentage shown. It starts at -1
    // because 0 is a value to print.
    auto shown = std::make_shared<int>(-1);
    return [shown](std::uint64_t done, std::uint64_t total) {
        if (total < kBig)
            return;
        // Rounded down: 45,600,000 of 100,000,000 gives 45, and 100 appears only once done reaches
        // total.
        const int percent = int(done * 100 / total);
        // Many calls fall within the same percent; writing each of them would flood the terminal.
        if (percent == *shown)
            return;
        *shown = percent;
        std::cerr << "\rCopie : " << percent << " %" << (percent == 100 ? "\r          \r" : "")
                  << std::flush;
    };
}

// The order of the tests matters: init may go without a folder, the backup family reads its own
// arguments, and what remains needs a folder first. Failures come back as an exit code or leave as
// exceptions for main() to report.
int run(const std::string& command, const std::vector<std::string>& args) {
    using namespace vorandel::admin;
    if (command == "init") {
        if (args.size() > 1)
            return usage("trop d'arguments pour la commande init", command);
        // The page need not exist when the data folder does: initCommand() returns before looking
        // at it.
        const std::string help = local(vorandel::platform::installedDataFile("Vorandel.html"));
        return initCommand(args.empty() ? defaultDataFolder() : args[0], help, std::cout);
    }
    // From here on the command is a known one, which is why the last branches below can do without
    // a test.
    if (commandUsage(command).empty())
        return usage("commande inconnue : « " + command + " »");
    // The arguments go on unexamined, since these commands take options and may leave the folder
    // out.
    if (!backupUsage(command).empty()) {
        CommandContext c;
        c.defaultDataDir = defaultDataFolder();
        c.version = VORANDEL_VERSION;
        c.out = &std::cout;
        c.err = &std::cerr;
        // The progress line relies on carriage returns, which would only clutter a log file or a
        // pipe.
        if (::isatty(STDERR_FILENO))
            c.progress = terminalProgress();
        int code = 0;
        // Purge is the fallback: another command named by backupUsage() would run it unless it
        // gets a branch of its own here.
        if (command == "backup")
            code = backupCommand(args, c);
        else if (command == "restore")
            code = restoreCommand(args, c);
        else
            code = purgeCommand(args, c);
        return code;
    }
    if (args.empty())
        return usage("dossier manquant", command);
    const std::string& target = args[0];
    if (command == "demo") {
        if (args.size() != 2)
            return usage("la commande demo attend un dossier et un nombre de fiches", command);
        const std::string& n = args[1];
        // Digits only, so no sign or blank gets through, and at most nine of them: the largest
        // count is 999,999,999, which stoull can't overflow on. "0" and leading zeros are
        // accepted.
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
            return usage("nombre de fiches invalide : « " + n + " »", command);
        return demoCommand(target, std::stoull(n), std::cout);
    }
    // The empty list was turned away above, so a count other than one means too many.
    if (args.size() != 1)
        return usage("trop d'arguments pour la commande " + command, command);
    if (command == "create")
        return createCommand(target, std::cout);
    if (command == "dump")
        return dumpCommand(target, std::cout, std::cerr);
    if (command == "check")
        return checkCommand(target, std::cout);
    if (command == "repair")
        return repairCommand(target, std::cout);
    // Reached for reindex only, as long as each other name in the table of commandUsage() has its
    // branch above.
    return reindexCommand(target, std::cout);
}

} // namespace

int main(int argc, char** argv) {
    // The application object only tells where the program is installed; no window system.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // After the command everything is its argument: a folder may begin with "-".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({"h", "help"}, "affiche cette aide");
    const QCommandLineOption version({"v", "version"}, "affiche la version");
    parser.addOption(help);
    parser.addOption(version);
    // parse() rather than process(), which would print its own message and end the program with
    // code 1 instead of 2. Help and version must therefore be handled by hand below.
    if (!parser.parse(app.arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString name = unknown.isEmpty() ? QString() : unknown.first();
        // Qt gives the names without their dashes: "x" is shown as "-x", "foo" as "--foo".
        return usage("option inconnue : « " + local((name.size() == 1 ? "-" : "--") + name) + " »");
    }
    // Set only by an option placed before the command. Help wins when the version is asked for
    // too.
    if (parser.isSet(help)) {
        std::cout << kUsage;
        return 0;
    }
    if (parser.isSet(version)) {
        std::cout << "vorandel-admin " << VORANDEL_VERSION
                  << "\nLicence : GNU GPL version 3 ou ultérieure\n";
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usage("commande manquante");
    const std::string command = local(positional.first());
    std::vector<std::string> args;
    for (qsizetype i = 1; i < positional.size(); ++i)
        args.push_back(local(positional.at(i)));
    // "COMMAND --help" asks for that command's usage.
    for (const std::string& a : args)
        if ((a == "--help" || a == "-h") && !commandUsage(command).empty()) {
            // Asked for, so it goes to standard output with code 0, unlike usage(). The argument
            // counts at any position: a folder really named "-h" has to be written "./-h".
            std::cout << commandUsage(command);
            return 0;
        }
    try {
        return run(command, args);
    } catch (const vorandel::Error& e) {
        // Expected failures, such as a folder that can't be made, carry a message already worded
        // for the user.
        std::cerr << "vorandel-admin : " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Anything else, a filesystem or memory error for instance, still ends with a message and
        // code 1 rather than an abort.
        std::cerr << "vorandel-admin : erreur inattendue : " << e.what() << "\n";
        return 1;
    }
}
