/*
 * Registers every command and dispatches a command line to the one it names. allCommands builds a
 * fresh set of command objects on each call, so help, dispatch and the font check each work on
 * their own instances. runCommandLine handles general help, help for one command, unknown names
 * and the call to execute, and turns each case into an exit code.
 */
#include "cli/Commands.h"

#include "cli/BackupCommands.h"
#include "cli/CoverCommands.h"
#include "cli/ExportCommands.h"
#include "cli/ImportCommands.h"
#include "cli/LookupCommands.h"
#include "cli/OverviewCommands.h"
#include "cli/PrintCommands.h"
#include "cli/SchemaCommands.h"
#include "cli/StorageCommands.h"
#include "core/items/ItemNames.h"

std::vector<std::unique_ptr<Command>> allCommands()
{
    // The order of the pushes is the order printHelp lists the commands, and name matching takes
    // the first command whose name fits.
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<GenerateCommand>());
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<CheckCommand>());
    commands.push_back(std::make_unique<ResaveCommand>());
    commands.push_back(std::make_unique<BackupsCommand>());
    commands.push_back(std::make_unique<RestoreCommand>());
    commands.push_back(std::make_unique<LoansCommand>());
    commands.push_back(std::make_unique<StatsCommand>());
    commands.push_back(std::make_unique<ImportTmdCommand>());
    commands.push_back(std::make_unique<MakeSampleCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<ExportHtmlCommand>());
    commands.push_back(std::make_unique<ExportXlsCommand>());
    commands.push_back(std::make_unique<ExportCsvCommand>());
    commands.push_back(std::make_unique<ExportXlsxCommand>());
    commands.push_back(std::make_unique<ExportPdfCommand>());
    commands.push_back(std::make_unique<LookupCommand>());
    commands.push_back(std::make_unique<FillCommand>());
    commands.push_back(std::make_unique<CoversCommand>());
    return commands;
}

namespace {

// The numbers that --items and the exports' columns take, by name.
void printItemNumbers(QTextStream &out)
{
    out << Qt::endl << "Čísla položek (pro --items a sloupce exportu):" << Qt::endl;
    // One row for each item number from 0 to Item::Count - 1, with the number right-aligned in two
    // places; the width is reset before the name so the name is not padded.
    for (int item = 0; item < Item::Count; ++item)
        out << "  " << qSetFieldWidth(2) << Qt::right << item << qSetFieldWidth(0) << Qt::left << "  "
            << itemName(item) << Qt::endl;
}

void printHelp(QTextStream &out)
{
    out << "Svazkovna – příkazy nad bází bez oken" << Qt::endl << Qt::endl;
    for (const auto &command : allCommands()) {
        out << "  svazkovna-cli " << command->name() << ' ' << command->usage() << Qt::endl;
        out << "      " << command->summary() << Qt::endl;
    }
    out << Qt::endl << "Nápověda k jednomu příkazu: svazkovna-cli PŘÍKAZ --help" << Qt::endl;
    printItemNumbers(out);
}

bool asksForHelp(const QStringList &args)
{
    // Any argument equal to --help or -h, wherever it stands after the command name, gives that
    // command's help instead of running it.
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

void printCommandHelp(const Command &command, QTextStream &out)
{
    out << "Použití: svazkovna-cli " << command.name() << ' ' << command.usage() << Qt::endl;
    out << "  " << command.summary() << Qt::endl;
    // The table of item numbers is printed only for commands whose usage text mentions --items, so
    // the usage strings decide it.
    if (command.usage().contains(QStringLiteral("--items")))
        printItemNumbers(out);
}

} // namespace

int runCommandLine(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // With no arguments the help goes to err with UsageError. With "help" or "--help" as the first
    // argument it goes to out with Success.
    if (args.isEmpty() || args.first() == QStringLiteral("help") || args.first() == QStringLiteral("--help")) {
        printHelp(args.isEmpty() ? err : out);
        return args.isEmpty() ? Command::UsageError : Command::Success;
    }
    for (const auto &command : allCommands()) {
        // Names are compared exactly, so case counts.
        if (command->name() != args.first())
            continue;
        if (asksForHelp(args.mid(1))) {
            printCommandHelp(*command, out);
            return Command::Success;
        }
        // The command sees only the arguments after its name.
        return command->execute(args.mid(1), out, err);
    }
    // An unknown name prints the whole help on err, so the valid names are shown.
    err << "Neznámý příkaz: " << args.first() << Qt::endl;
    printHelp(err);
    return Command::UsageError;
}

bool commandNeedsFonts(const QStringList &args)
{
    for (const auto &command : allCommands()) {
        // Only the first argument is looked at; with no arguments, or with an unknown name, no
        // fonts are needed.
        if (!args.isEmpty() && command->name() == args.first())
            return command->needsFonts();
    }
    return false;
}
