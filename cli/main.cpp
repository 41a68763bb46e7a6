// swiftgen: the program's designs, series and conversions without a window.
// Exit codes: 0 done, 1 the operation failed, 2 the command line is wrong (verify: 3, the check
// could not be made).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "commands.h"
#include "core/files.h"
#include "core/version.h"
#include "synth/design_file.h"
#include "ui/toolkit/toolkit.h"
#include "ui/veldran.h"

namespace {

// One entry of the command table. main hands the three word lists to cli::Parse, then either
// prints help or calls run with the parsed arguments. Entries are filled by position, so the order
// of the fields matters: the three lists have the same type, and swapping two of them would still
// compile.
struct Command {
  std::vector<std::string> options;  // take a value
  std::vector<std::string> flags;    // take none
  // In the lists spelled out below, each name here also stands in options; this list only adds
  // that a leading minus belongs to the value. That is how --shift-hz -5 gets as far as
  // InstrumentOf, which refuses it with a message about the shift.
  std::vector<std::string> numeric;  // options whose value may be a negative number
  // Returns nothing, so a command reports failure by throwing, and the type of the exception
  // decides the exit code in main. A plain return means done, apart from design files that could
  // not be written.
  std::function<void(const cli::Arguments&)> run;
  // Points to a string literal, which lives as long as the program: nothing is to be freed.
  const char* help;
};

// Printed on stdout for --help and on stderr when no command is given. Its list of commands is
// written by hand, apart from the table in Commands(), so a new command has to be added in both
// places. Adjacent literals join without a break, hence the \n at the end of each line; \\\n
// prints a backslash and a new line, so that the example can be pasted into a shell.
const char* const kToolHelp =
    "swiftgen - SWIFT excitation waveforms for FT-ICR mass spectrometry, without a window\n"
    "\n"
    "usage: swiftgen COMMAND [options]   (swiftgen COMMAND --help for each)\n"
    "       swiftgen --version\n"
    "\n"
    "  design        one waveform: set-up, design operations in command-line order, .swf file\n"
    "  batch-notch   a notched waveform per m/z step into a directory\n"
    "  swim-set      a SWIM waveform per node count\n"
    "  hadamard-set  a waveform per row of the Hadamard encoding of a frequency list\n"
    "  convert       a stored .dat acquisition into a .swf file\n"
    "  info          header, sample count, code range, peak, RMS and crest factor of a .swf\n"
    "  verify        whether a .swf is what the command in its .design file writes\n"
    "  eject         which m/z a .swf ejects and which it keeps, in a given cell and field\n"
    "\n"
    "Values are taken as the dialogs take them: data points as the ring labels or values\n"
    "(512K or 524288), bandwidths in kHz, m/z in m/z. Exit codes: 0 done, 1 the operation\n"
    "failed, 2 the command line is wrong (verify: 3, the check could not be made).\n"
    "\n"
    "example: swiftgen design --generator ni --points 512K --bandwidth 10000 \\\n"
    "           --notch-freq 1:100 --smooth 3 -o notch.swf\n";

// The table main looks the command word up in. Word lists belong to one command because the same
// word can differ between them: --smooth takes a value in batch-notch and is a flag in swim-set,
// and --eject is a single m/z in batch-notch but a list of ranges in eject. An option read by a
// command's handler has to be listed in its entry as well.
const std::map<std::string, Command>& Commands() {
  // Built at the first call, not at program start. The design entry copies the lists of
  // cli::kDesignWords, which is defined in another source file, and C++ does not fix the order in
  // which globals of different files are initialised. A table at namespace scope could copy those
  // lists while they are still unbuilt. The call from main comes after that start-up.
  static const std::map<std::string, Command> commands = {
      {"design",
       {cli::kDesignWords.options, cli::kDesignWords.flags, cli::kDesignWords.numeric,
        cli::RunDesign,
        "usage: swiftgen design --generator ni|tek --points P --bandwidth KHZ [--mode freq|mz]\n"
        "         [--calib A,B] [--trap-voltage V] [--cutoff MZ]\n"
        "         [--notch-freq LO:HI[:AMP]] [--notch-mz LO:HI[:AMP]] [--notch-file FILE]\n"
        "         [--notch-list LO:HI:AMP,...] [--open-dialog notch-freq|notch-mz|notch-file]\n"
        "         [--smooth W] [--swim LO:HI:MIN:MAX:NODES:SHAPE]\n"
        "         [--hadamard-row R (--freqs F1,F2,... | --pks FILE) [--width HZ]]\n"
        "         [--hadamard R:WIDTH:F1,F2,...] [--cursors X1:X2] [--calibrate A,B[,V,CUTOFF]]\n"
        "         [--switch-mode freq|mz] [--direction up|down] [--flat-top PCT]\n"
        "         [--display-output] [--no-design] -o OUT.swf\n"
        "\n"
        "Design operations apply in the order they stand. Frequency notches and notch files\n"
        "are offered in frequency mode, m/z notches in m/z mode. SHAPE: sine, abs-sine,\n"
        "square, sine-square, inverse, or 1 to 5. Defaults are the dialogs' defaults.\n"
        "--cursors places the graph cursors; a notch \"cursors:AMP\" or a SWIM\n"
        "\"cursors:MIN:MAX:NODES:SHAPE\" then uses them. --hadamard empties the frequency\n"
        "list and fills it with the given ones for one row. --calibrate A,B types the\n"
        "coefficients the next operations read; A,B,V,CUTOFF confirms the calibration\n"
        "dialog. --switch-mode is the Set/Reset mode switch during the design. --notch-list\n"
        "applies lines (kHz, in either mode) as a notch list file's lines are applied.\n"
        "--open-dialog shows a notch dialog as one opened earlier and left open: the next\n"
        "notch then uses it where its menu is dimmed (a frequency notch dialog left open into\n"
        "m/z mode takes its two ends as m/z). OUT.swf.design\n"
        "says how the file was made (--no-design: not written).\n"
        "\n"
        "example: swiftgen design --generator ni --points 512K --bandwidth 10000 \\\n"
        "           --notch-freq 1:100 --smooth 3 --direction down -o notch.swf\n"}},
      {"batch-notch",
       {{"--init", "--final", "--step", "--width", "--eject", "--generator", "--points",
         "--bandwidth", "--sweep", "--smooth", "--calib", "--trap-voltage", "--cutoff", "--dir",
         "-o", "--stop-after"},
        {"--no-smooth", "--quiet", "--no-design"},
        {"--init", "--final", "--step", "--width", "--eject", "--smooth", "--calib",
         "--trap-voltage", "--cutoff", "--bandwidth"},
        cli::RunBatchNotch,
        "usage: swiftgen batch-notch --init MZ --final MZ --step MZ --width MZ --eject MZ\n"
        "         [--generator ni|tek] [--points P] [--bandwidth KHZ] [--sweep up|down]\n"
        "         [--smooth W | --no-smooth] [--calib A,B] [--trap-voltage V] [--cutoff MZ]\n"
        "         [--stop-after N] [--quiet] (--dir DIR [-o OUT.swf] | -o OUT.swf)\n"
        "\n"
        "Writes \"Mass M Width W.swf\" files (four decimals) into DIR, for the National\n"
        "Instruments generator unless --generator tek (which the window's panel never offers).\n"
        "-o OUT.swf saves the last member as Save Swift after the series does; without --dir\n"
        "the members themselves are not kept. --stop-after N presses Cancel after the first\n"
        "N files, as a series stopped in the window.\n"
        "\n"
        "example: swiftgen batch-notch --init 200 --final 201 --step 0.25 --width 0.5 \\\n"
        "           --eject 10 --points 512K --bandwidth 10000 --dir runs/\n"}},
      {"swim-set",
       {{"--generator", "--points", "--bandwidth", "--mode", "--calib", "--trap-voltage",
         "--cutoff", "--cursors", "--range", "--min", "--max", "--nodes", "--shape", "-o",
         "--stop-after"},
        {"--smooth", "--quiet", "--no-design"},
        {"--calib", "--trap-voltage", "--cutoff", "--cursors", "--range", "--min", "--max",
         "--nodes", "--bandwidth"},
        cli::RunSwimSet,
        "usage: swiftgen swim-set --generator ni|tek --points P --bandwidth KHZ [--mode freq|mz]\n"
        "         [--calib A,B] [--trap-voltage V] [--cutoff MZ] [--cursors X1:X2]\n"
        "         --range LO:HI|cursors --min A --max A --nodes K1:K2 --shape SHAPE [--smooth]\n"
        "         [--stop-after N] [--quiet] -o BASE.swf\n"
        "\n"
        "Writes BASE_0001.swf ... one file per node count from K1 to K2. The range is in kHz,\n"
        "or in m/z with --mode mz; --range cursors takes the graph cursors --cursors places.\n"
        "--stop-after N presses Cancel after the first N files.\n"
        "\n"
        "example: swiftgen swim-set --generator ni --points 512K --bandwidth 10000 \\\n"
        "           --range 100:1000 --min 0 --max 100 --nodes 1:8 --shape sine -o mod.swf\n"}},
      {"hadamard-set",
       {{"--generator", "--points", "--bandwidth", "--calib", "--trap-voltage", "--cutoff",
         "--freqs", "--pks", "--width", "-o", "--stop-after"},
        {"--quiet", "--no-design"},
        {"--calib", "--trap-voltage", "--cutoff", "--freqs", "--width", "--bandwidth"},
        cli::RunHadamardSet,
        "usage: swiftgen hadamard-set --generator ni|tek --points P --bandwidth KHZ\n"
        "         (--freqs F1,F2,... | --pks FILE) [--width HZ] [--stop-after N] [--quiet]\n"
        "         -o BASE.swf\n"
        "\n"
        "Writes BASE_0001.swf ... one file per row 1 to N-1 of the Hadamard matrix.\n"
        "--stop-after N presses Cancel after the first N files.\n"
        "\n"
        "example: swiftgen hadamard-set --generator ni --points 512K --bandwidth 10000 \\\n"
        "           --freqs 100,200,300,400,500 --width 500 -o had.swf\n"}},
      {"convert",
       {{"--awg", "-o"},
        {"--no-design"},
        {},
        cli::RunConvert,
        "usage: swiftgen convert IN.dat --awg ni|tek -o OUT.swf\n"
        "\n"
        "The samples of the stored acquisition, scaled to a peak of 1, become the waveform;\n"
        "the bandwidth is moved onto the chosen generator's clock grid.\n"
        "\n"
        "example: swiftgen convert scan.dat --awg ni -o scan.swf\n"}},
      {"info",
       {{"--generator", "--csv", "--design-notch"},
        {"--profile"},
        {"--design-notch"},
        cli::RunInfo,
        "usage: swiftgen info FILE.swf [--generator ni|tek] [--profile] [--csv OUT.csv]\n"
        "         [--design-notch LO:HI ...]\n"
        "\n"
        "Prints the header, the sample count, the code range, peak and RMS on the +-1 scale\n"
        "and the crest factor. The generator is read from the codes unless given.\n"
        "--profile adds the excitation profile: what the generator will play, measured from\n"
        "the coded samples (excited band, each notch with its low and high kHz, bins and\n"
        "depth in dB, clipped samples). Notches are found in the measured spectrum, or\n"
        "measured where --design-notch names them (kHz, repeatable). --csv writes\n"
        "bin, frequency and level in dB.\n"
        "\n"
        "example: swiftgen info notch.swf --profile --design-notch 40:60 --csv notch.csv\n"}},
      {"verify",
       {{},
        {},
        {},
        cli::RunVerify,
        "usage: swiftgen verify FILE.swf\n"
        "\n"
        "Reads FILE.swf.design, checks that the SHA-256 it records is FILE.swf's, runs its\n"
        "command into a temporary directory and compares the bytes it writes with FILE.swf\n"
        "(and, for a series, with every member beside it).\n"
        "Exit 0: the same bytes; 1: they differ (the design file does not describe this\n"
        "waveform, or the first differing sample is named); 2: the .design file is missing or\n"
        "malformed; 3: the check could not be made (the reason is said).\n"
        "\n"
        "example: swiftgen verify notch.swf\n"}},
      {"eject",
       {{"--cell",           "--beta",           "--spacing-cm",
         "--cell-radius-cm", "--full-scale-vpp", "--gain",
         "--drive",          "--amplitude-vpp",  "--dac",
         "--calib",          "--criterion",      "--eject-margin",
         "--keep-threshold", "--ions",           "--pks",
         "--keep",           "--eject",          "--csv",
         "--generator",      "--charge",         "--shift-hz",
         "--design"},
        {},
        // Numbers that must be above 0 (or at or above 0) are read as numbers when negative, so
        // that the refusal says so.
        {"--calib", "--beta", "--spacing-cm", "--cell-radius-cm", "--full-scale-vpp", "--gain",
         "--amplitude-vpp", "--eject-margin", "--keep-threshold", "--charge", "--shift-hz"},
        cli::RunEject,
        "usage: swiftgen eject FILE.swf\n"
        "         [--cell cube|closed-cylinder|closed-cylinder-2d|long-cylinder|plates|custom]\n"
        "         [--beta B] [--spacing-cm D] [--cell-radius-cm R]\n"
        "         [--full-scale-vpp V --gain G --drive push-pull|single-ended | --amplitude-vpp "
        "K]\n"
        "         [--dac hold|ideal] [--calib A,B] [--criterion peak|final]\n"
        "         [--eject-margin F] [--keep-threshold F] [--ions 500,1000.5 | --pks FILE]\n"
        "         [--keep LO:HI,...] [--eject LO:HI,...] [--csv OUT]\n"
        "         [--generator ni|tek] [--charge Z] [--shift-hz DF] [--design FILE]\n"
        "\n"
        "Prints, for every m/z the cell holds (the band and the hold's images above it), the\n"
        "ranges ejected, partly excited and kept, each notch's range asked and kept, its edge\n"
        "width and resolution, the listed ions (final and largest radius, kinetic energy,\n"
        "status) and the amplitude's operating window. K is the plate-to-plate amplitude at\n"
        "full scale: --amplitude-vpp gives it directly; otherwise K = V x G push-pull (each\n"
        "plate at +-V G / 2) and V x G / 2 single-ended (one plate driven, the other at ground).\n"
        "Defaults: the 2-inch cube (beta 0.7217, spacing 5.08 cm, cell radius half the\n"
        "spacing), push-pull, gain 1, the zero-order hold, the program's default calibration,\n"
        "the peak criterion (the largest radius during the waveform), eject margin 1, keep\n"
        "threshold 0.1 (of the cell radius), charge 1. --cell custom needs --beta. The cell\n"
        "radius is at most half the spacing. The generator is read from the codes unless given.\n"
        "--shift-hz shows each listed ion shifted both ways (space charge). --csv writes\n"
        "mz,frequency_khz,final_radius_cm,peak_radius_cm,status per listed ion, or per point\n"
        "of the map. Ranges print m/z with four decimals, or as many more as tell the ends\n"
        "apart. Exit 0 when the waveform keeps and ejects what --keep and --eject ask (m/z\n"
        "ranges; or when nothing is asked), 1 when not, 2 when the command line is wrong, 3\n"
        "when no map could be made (a file that cannot be read or written, a map that cannot\n"
        "be made: the reason is said).\n"
        "A notch's range asked is the one its design asked for when the design file beside\n"
        "the waveform (FILE.swf.design, or --design FILE) records the waveform's SHA-256 and a\n"
        "design shaped by notch words alone; otherwise the notches are found in the coded\n"
        "spectrum. The line \"design:\" says which file, or why none.\n"
        "\n"
        "example: swiftgen eject iso.swf --full-scale-vpp 10 --gain 10 --ions 1000 \\\n"
        "           --keep 999.9:1000.1 --eject 900:999,1001:1100\n"}},
  };
  // The map lives until the program ends and is not changed after it is built, so the reference,
  // and the iterators main takes from it, stay valid.
  return commands;
}

// Help and version text on stdout: exit 0 only when it reached its reader (not on a full disk
// or /dev/full).
int PrintText(const char* text) {
  // Each test covers a different moment. fputs may succeed by only filling the buffer, fflush then
  // makes the real write, and ferror tells of an error already recorded on the stream. On a full
  // disk a short text typically passes the first and fails at the second.
  if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  // The message goes to stderr, since stdout is the stream that failed. errno is read before any
  // other library call could change it.
  std::fprintf(stderr, "swiftgen: the text could not be written: %s\n", std::strerror(errno));
  // Status 1, not 2: the command line was right and the output failed.
  return 1;
}

}  // namespace

// Sets up signals, answers --help and --version, finds the command, parses its words and runs it.
// This is where outcomes become exit codes: a normal return gives 0 unless a design file failed,
// and each kind of exception has its handler below. Both signal set-ups come before anything is
// written, so that they cover the help text as well as the commands.
int main(int argc, char** argv) {
  // A file being written, a series' lock file and the directory it made are removed when the
  // command is ended by SIGINT, SIGTERM or SIGHUP.
  core::InstallCleanupOnSignals();
  // A reader that goes away (a FIFO given as -o, a report piped into head) makes the write fail
  // with its reason instead of ending the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  // argc is tested first because argv[1] is a null pointer when no word is given, and strcmp must
  // not be handed one. The || stops before the comparisons in that case.
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    if (argc < 2) {
      // Help nobody asked for is an error message: it goes to stderr with status 2, so a script
      // that forgot the command does not take the text for output. Help asked for goes to stdout
      // through PrintText and gives 0 when it was written.
      std::fputs(kToolHelp, stderr);
      return 2;
    }
    return PrintText(kToolHelp);
  }
  // The string behind c_str() lasts until the end of the full expression, so it is still there
  // while PrintText writes it.
  if (std::strcmp(argv[1], "--version") == 0)
    return PrintText(core::VersionText("swiftgen").c_str());
  // The lookup wants the whole word, case included, with no abbreviations. The command has to come
  // first: in "swiftgen --quiet swim-set" the word looked up is --quiet, which is refused as an
  // unknown command.
  const auto it = Commands().find(argv[1]);
  if (it == Commands().end()) {
    std::fprintf(stderr, "swiftgen: unknown command \"%s\" (see swiftgen --help)\n", argv[1]);
    return 2;
  }
  // Parsing stands inside the try along with the run, so an exception from the parser is reported
  // with the command's name and turned into an exit code in the same way as one from the command.
  try {
    const Command& command = it->second;
    const cli::Arguments args =
        cli::Parse(argc, argv, command.options, command.flags, command.numeric);
    // Asked after parsing but before the run, so --help among a command's words prints its text
    // and nothing is read or written.
    if (args.help) return PrintText(command.help);
    command.run(args);
    // Reached only when run returned; a command that threw has its exit code from a handler below.
    // The count covers failures that did not stop the command: a series that wrote all its
    // waveforms but missed two design files says "2 design files could not be written" and exits
    // with 1, and one missed file is named in the singular.
    if (const int failures = synth::DesignFileFailures(); failures > 0) {
      // The waveform is there, but the design file the command promised beside it is not.
      std::fprintf(stderr, "swiftgen %s: %d design file%s could not be written (see above)\n",
                   argv[1], failures, failures == 1 ? "" : "s");
      return 1;
    }
    return 0;
  } catch (const cli::StatusError& e) {
    // Handlers are tried in the order they stand, so std::exception has to remain last: placed
    // first, it would take every type derived from it, and the codes 2 and 3 would be lost.
    std::fprintf(stderr, "swiftgen %s: %s\n", argv[1], e.what());
    // This type carries its own code, which is how a command returns a status that the other
    // handlers do not give: eject's CannotMap uses 3, and ReadDesignFile uses 2 or 3 depending on
    // what is wrong with the file.
    return e.status();
  } catch (const cli::UsageError& e) {
    std::fprintf(stderr, "swiftgen %s: %s\n", argv[1], e.what());
    // A wrong command line, whether an option's value was refused or two options exclude each
    // other, as --ions and --pks do in eject.
    return 2;
  } catch (const cli::OperationError& e) {
    std::fprintf(stderr, "swiftgen %s: %s\n", argv[1], e.what());
    // The command was understood but did not succeed. The same cause can end differently by
    // command: a .swf that cannot be read is status 1 from info, while eject turns it into 3,
    // because there 1 is kept for a waveform that does not keep or eject what was asked.
    return 1;
  } catch (const tk::UnansweredPopup& e) {
    // The commands drive the program's own window handlers, and these may raise a popup. With no
    // window there is nobody to answer one the command has no answer for, so it arrives here as an
    // exception and its text tells the user what was being asked.
    std::fprintf(stderr, "swiftgen %s: the program asked for more than the command gives: %s\n",
                 argv[1], e.what());
    return 1;
  } catch (const std::exception& e) {
    // Takes what is left of the standard exceptions, such as std::bad_alloc or a filesystem error.
    // Uncaught, they would end the program through std::terminate, with neither this message nor a
    // documented exit code.
    std::fprintf(stderr, "swiftgen %s: %s\n", argv[1], e.what());
    return 1;
  }
}
