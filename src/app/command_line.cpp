/*
 * Parses the arguments twice with one option set. The early pass works on the raw argv, reacts to
 * help and version alone and lets the rest go by; the later pass, on the caller's list, reports
 * the first problem on stderr and gives 2. An empty result from either means that the program goes
 * on.
 */
#include "app/command_line.h"

#include <QCommandLineParser>

#include <cstdio>

namespace vorandel {

namespace {

const char* const helpText =
    "Utilisation : vorandel [--data-dir DOSSIER]\n"
    "              vorandel --help | --version\n"
    "\n"
    "Fichier des patients et des professionnels de santé du cabinet médical.\n"
    "\n"
    "Options :\n"
    "  --data-dir DOSSIER   dossier des données (table de fiches, page d'aide, exports) ;\n"
    "                       par défaut VORANDEL_DATA_DIR, sinon ~/Vorandel\n"
    "  -h, --help           affiche cette aide\n"
    "  -v, --version        affiche la version\n"
    "\n"
    "Le programme ne crée jamais la table de fiches : « vorandel-admin init » prépare\n"
    "le dossier des données.\n";

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{"h", "help"}, "affiche cette aide"};
    QCommandLineOption version{{"v", "version"}, "affiche la version"};
    QCommandLineOption dataDir{"data-dir", "dossier des données", "DOSSIER"};
    Parser() {
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(dataDir);
    }
};

int wrongCall(const QString& problem) {
    std::fprintf(stderr, "vorandel : %s\nEssayez « vorandel --help » pour en savoir plus.\n",
                 problem.toLocal8Bit().constData());
    return 2;
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char** argv) {
    QStringList arguments;
    // Starts at 0 because parse() takes the first element for the program's name and skips it.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Qt's own options are still here and unknown to the parser: only these two count now.
    Parser p;
    // The result is dropped on purpose: an unknown option makes it false, yet help and version are
    // still recorded.
    p.parser.parse(arguments);
    // Help is tested first, so « -h -v » prints the help alone.
    if (p.parser.isSet(p.help)) {
        std::fputs(helpText, stdout);
        return 0;
    }
    if (p.parser.isSet(p.version)) {
        std::printf("vorandel %s\nLicence : GNU GPL version 3 ou ultérieure\n", VORANDEL_VERSION);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> checkCommandLine(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments)) {
        const QStringList unknown = p.parser.unknownOptionNames();
        if (unknown.isEmpty()) // the one other failure: --data-dir without its folder
            return wrongCall(QStringLiteral("il manque le dossier après --data-dir"));
        const QString& name = unknown.first();
        // The parser splits a single-dash word into letters, so « -xyz » is reported as « -x »,
        // while « --xyz » keeps its full name.
        return wrongCall(
            QStringLiteral("option inconnue : « %1%2 »").arg(name.size() == 1 ? "-" : "--", name));
    }
    // Bare words do not make parse() fail, so they are refused here.
    if (!p.parser.positionalArguments().isEmpty())
        return wrongCall(QStringLiteral("argument inattendu : « %1 »")
                             .arg(p.parser.positionalArguments().first()));
    return std::nullopt;
}

} // namespace vorandel
