/*
 * Turns the program's arguments into either one command to run or an early end that carries an
 * exit code and a text. Help and version end the run with code 0 and the text for standard output.
 * Every error goes through Wrong and ends with kWrongCommandLine and a hint. For a command, each
 * option is first checked against the command that takes it, then numbers are checked against
 * inclusive limits, the data path is screened, and the encoding name is matched. The help text is
 * the usage text with the exit code table appended.
 */
#include "cli/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <array>
#include <utility>

#include "cli/exit_codes.h"

namespace {

// This text ends with the "Exit codes:" heading, and HelpText appends the table below it.
constexpr std::string_view kUsage = R"(Usage: ornivex [COMMAND [OPTIONS]]

Without a command ornivex opens its window. With a command it works in the
terminal on the same files, with the same rules, needs no display and opens no
window. Progress and messages go to standard error; standard output carries
only what export writes.

Commands:
  crawl    crawl the related searches of the category's seeds, level by level,
           into its result file (which the crawl's results replace, as in the
           window)
  dedup    remove duplicate results: the last occurrence of each line stays
  purify   keep the results that contain one of the category's seeds
  export   write the result list (or the seed list) to standard output

Options:
  --category N         the category, 1 to 20 (default 1)
  --data DIR           the data directory (default: data under the current
                       directory, as the window)
  --depth D            crawl: levels for this run only, 1 to 15
  --delay MS           crawl: milliseconds between two requests for this run
                       only, 1000 to 9000
  --seeds              export: the seed list instead of the result list
  --encoding ENCODING  export: utf-8 (the default) or gbk (the files' own)
  --crlf               export: lines end with CR LF instead of LF
  -h, --help           this help
  --version            the version

Ctrl+C or SIGTERM stops a crawl after its current request; a second Ctrl+C
stops it at once. The result file holds whole lines either way.

Exit codes:
)";

// Both ends are allowed: a category of 1 or of 20 passes.
struct Limits {
  int lowest;
  int highest;
};

constexpr Limits kCategories{1, 20};
constexpr Limits kDepths{1, 15};
constexpr Limits kDelays{1000, 9000};

// Matching is exact and case-sensitive, so "Crawl" is an unknown command.
std::optional<Command> CommandNamed(const QString& name) {
  static const std::array<std::pair<const char*, Command>, 4> kCommands = {{{"crawl", Command::Crawl},
                                                                            {"dedup", Command::Dedup},
                                                                            {"purify", Command::Purify},
                                                                            {"export", Command::Export}}};
  for (const auto& [text, command] : kCommands) {
    if (name == QLatin1String(text)) return command;
  }
  return std::nullopt;
}

// The table of exit codes, each meaning wrapped to the width of the text above it.
std::string HelpText() {
  constexpr std::size_t kIndent = 8;
  constexpr std::size_t kWidth = 80;
  std::string help(kUsage);
  for (const ExitCodeRow& row : kExitCodeTable) {
    // "  130" is padded with spaces to eight characters, so every meaning starts in the same
    // column.
    std::string line = "  " + std::to_string(row.code);
    line.resize(kIndent, ' ');
    std::size_t start = 0;
    while (start < row.meaning.size()) {
      std::size_t end = row.meaning.size();
      // 72 characters fit after the indent. For a longer rest, the break goes at the last space at
      // or before start + 72: with a space at 68, the first line holds characters 0 to 67.
      if (end - start > kWidth - kIndent) end = row.meaning.rfind(' ', start + kWidth - kIndent);
      help += line;
      help += row.meaning.substr(start, end - start);
      help += '\n';
      // Continuation lines start with eight spaces and carry no code.
      line.assign(kIndent, ' ');
      // Adding 1 skips the space at the break, so the next line does not start with a blank.
      start = end + 1;
    }
  }
  return help;
}

ParsedCommandLine Wrong(const std::string& error) {
  // The run is left empty, so the caller does not run a command.
  ParsedCommandLine parsed;
  parsed.exitCode = kWrongCommandLine;
  parsed.error = error + "\nTry 'ornivex --help'.";
  return parsed;
}

// The option's value as a whole number within its limits; the error when it is none.
std::optional<int> NumberWithin(const QString& value, Limits limits, std::string& error, const char* what) {
  bool isNumber = false;
  // toInt sets isNumber to false for text such as "abc", "1.5" or an empty value.
  const int number = value.toInt(&isNumber);
  // For example, a category of 21 or a delay of 999 gives the error below.
  if (isNumber && number >= limits.lowest && number <= limits.highest) return number;
  error = std::string("--") + what + ": " + value.toStdString() + " is not a whole number from " +
          std::to_string(limits.lowest) + " to " + std::to_string(limits.highest);
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption category("category", {}, "N");
  const QCommandLineOption data("data", {}, "DIR");
  const QCommandLineOption depth("depth", {}, "D");
  const QCommandLineOption delay("delay", {}, "MS");
  const QCommandLineOption seeds("seeds");
  const QCommandLineOption encoding("encoding", {}, "ENCODING");
  const QCommandLineOption crlf("crlf");
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version("version");
  parser.addOptions({category, data, depth, delay, seeds, encoding, crlf, help, version});
  // Parsing fails on an unknown option or on an option given without its value.
  if (!parser.parse(arguments)) return Wrong(parser.errorText().toStdString());

  ParsedCommandLine parsed;
  // Help is checked before the command, so "ornivex crawl --help" prints help and ends with code
  // 0.
  if (parser.isSet(help)) {
    parsed.output = HelpText();
    return parsed;
  }
  if (parser.isSet(version)) {
    parsed.output = "ornivex " ORNIVEX_VERSION "\n";
    return parsed;
  }
  const QStringList positional = parser.positionalArguments();
  // The parser leaves the program's own name out of the positional arguments.
  if (positional.isEmpty()) return Wrong("no command: crawl, dedup, purify or export");
  if (positional.size() > 1) return Wrong("one command at a time: " + positional.join(' ').toStdString());
  const std::optional<Command> command = CommandNamed(positional.front());
  if (!command) return Wrong("unknown command: " + positional.front().toStdString());

  // An option that the command does not take is a mistake to point out, not to pass over.
  const std::pair<const QCommandLineOption*, bool> allowed[] = {{&depth, *command == Command::Crawl},
                                                                {&delay, *command == Command::Crawl},
                                                                {&seeds, *command == Command::Export},
                                                                {&encoding, *command == Command::Export},
                                                                {&crlf, *command == Command::Export}};
  // For example, "dedup --depth 3" stops here with "--depth does not go with dedup".
  for (const auto& [option, takes] : allowed) {
    if (!takes && parser.isSet(*option)) {
      return Wrong("--" + option->names().front().toStdString() + " does not go with " +
                   positional.front().toStdString());
    }
  }

  CommandLine line;
  line.command = *command;
  std::string error;
  if (parser.isSet(category)) {
    const std::optional<int> number = NumberWithin(parser.value(category), kCategories, error, "category");
    if (!number) return Wrong(error);
    line.category = *number;
  }
  if (parser.isSet(data)) {
    // encodeName gives the bytes of the name in the file system's encoding, the form that stat
    // later takes.
    line.dataDirectory = QFile::encodeName(parser.value(data)).toStdString();
    // The system's paths separate their parts with backslashes.
    if (line.dataDirectory.empty() || line.dataDirectory.find('\\') != std::string::npos) {
      return Wrong("--data: \"" + line.dataDirectory + "\" cannot be used: it is empty or holds a backslash");
    }
  }
  if (parser.isSet(depth)) {
    line.depth = NumberWithin(parser.value(depth), kDepths, error, "depth");
    if (!line.depth) return Wrong(error);
  }
  if (parser.isSet(delay)) {
    line.delay = NumberWithin(parser.value(delay), kDelays, error, "delay");
    if (!line.delay) return Wrong(error);
  }
  line.seeds = parser.isSet(seeds);
  line.crlf = parser.isSet(crlf);
  if (parser.isSet(encoding)) {
    // The name is lowered first, so "GBK", "UTF-8" and "utf8" are all accepted. For utf-8, the
    // Utf8 default stays.
    const QString name = parser.value(encoding).toLower();
    if (name == "gbk") {
      line.encoding = ListEncoding::Gbk;
    } else if (name != "utf-8" && name != "utf8") {
      return Wrong("--encoding: " + parser.value(encoding).toStdString() + " is neither utf-8 nor gbk");
    }
  }
  parsed.run = line;
  return parsed;
}
