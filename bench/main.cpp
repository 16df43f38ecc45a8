// kovra_bench: how fast and how well the optimiser lays out the benchmark
// cases, once through the application's solve loop in one-second slices and
// once as one continuous solve with the same time limit, with the model
// "Start" builds or with each model that applies. See README.md.

#include "BenchCases.h"
#include "BenchExport.h"
#include "BenchRun.h"
#include "Programmes.h"
#include "layouter/Layouter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef KOVRA_BENCH_DATA
// The fallback is a relative path, so it is resolved against the folder the program is started
// from. A build may define the macro itself. It has to be a string literal, because it both
// initialises a std::string below and is printed with %s in the usage text.
#define KOVRA_BENCH_DATA "bench/data"
#endif

namespace {

using namespace bench;

// What the command line asks for, with the defaults that hold when an option is absent.
// parseOptions fills it and checks most of the values. After that it is passed around as const, so
// the modes in run can rely on the words in fill, method, tuning, start and model being among
// those accepted there. An empty string field means the option was not given.
struct Options {
    // With --project this is replaced by the project file's own folder, whatever --data said,
    // since the case's file name is looked up in it.
    std::string dataFolder = KOVRA_BENCH_DATA;
    std::string csvPath;
    std::string generateFolder;
    std::string cipPath;
    std::string solvedFolder;
    // Needs a single "Fill All" setting: with the default fill of "both", run refuses it, because
    // a saved layout is checked under one setting at a time.
    bool checkSaved = false;
    bool exportRow = false;
    int exportRepeats = 5;
    std::string exportFolder;
    std::string caseId;
    // A project file run as the one case instead of the benchmark's (its
    // first proposal), named by its file name.
    std::string projectFile;
    std::string statisticsFolder;
    // The population mode does not run both settings: there "on" switches "Fill All" on, and
    // "both", the default, counts as off.
    std::string fill = "both";   // "off", "on" or "both"
    std::string method = "both"; // "sliced", "continuous" or "both"
    std::string tuning = "on";   // "on", "all", "off" or "both"
    std::string start = "on";    // "on", "off", "both", "partial" or "all"
    bool scale = false;          // the scale cases instead of the six
    // Stored the other way round in the run's configuration: run sets sliceEndsAtLayout to the
    // negation of this.
    bool wholeSlices = false;    // slices not ended by better layouts
    std::string model = "start"; // "start", "fixed", "assignment", "integer" or "all"
    double budget = 30.0;
    // Tells a budget the user typed from the default 30. The population needs the difference:
    // without --budget each class takes its own budget from defaultBudget, so the 30 here must not
    // be mistaken for a wish.
    bool budgetGiven = false;
    int jobs = 1;
    bool list = false;
    // The population of programmes (Programmes.h): programmes per class,
    // the classes by id (empty: all), the first seed, where the files go,
    // and where the plans of the layouts go.
    int population = 0;
    // Ids are matched exactly against ProgrammeClass::id, as in "16-24/2".
    std::vector<std::string> classes;
    unsigned seed = 1;
    std::string populationFolder = "/tmp/kovra-population";
    std::string svgFolder;
    bool zoneCheck = false;
    // When annealCheck is positive as well, the annealing is what runs and this value is not used.
    double slotCheck = 0.0; // seconds; 0: no check
    double annealCheck = 0.0; // seconds; 0: no check
    long annealMoves = 0;     // with annealCheck: its moves at most, in place of its time
    // Compared with the id of the finished programme, which includes the mirroring's ending. With
    // --mirror 1 a programme is therefore chosen by its id ending in "m1", not by its plain one.
    std::set<std::string> programmes; // ids; empty: all
    int mirror = 0;                   // ProgrammeRecipe::mirror of every programme
    std::string zoneConflict; // a programme's id
};

// The text is a printf format with one %s, for the default data folder, so a percent sign added to
// it must be doubled. The stream is a parameter; --help passes stdout.
void usage(std::FILE* out)
{
    std::fprintf(out,
                 "usage: kovra_bench [options]\n"
                 "  --budget S        seconds per run (default 30)\n"
                 "  --case C          run one case only (id or number, see --list)\n"
                 "  --project FILE    run the first proposal of a project file of one's own as the one case\n"
                 "  --fill off|on|both    \"Fill All\" setting(s) to run (default both)\n"
                 "  --method sliced|continuous|both   (default both; with --population sliced unless\n"
                 "                    continuous)\n"
                 "  --tuning on|all|off|both  solver settings for the first layout: on as in the application\n"
                 "                    (default: for the models whose first layout no start gives), all for every\n"
                 "                    model, off for none; both runs all and off side by side\n"
                 "  --start on|off|both|partial|all   the packing handed to the solver as a start (default on,\n"
                 "                    as in the application: whole when it satisfies the model, else partial);\n"
                 "                    partial: only as a partial solution; all: on, partial and off\n"
                 "  --whole-slices    slices run their full second even after a better layout (as before)\n"
                 "  --scale           the scale cases (6 to 24 rooms, one and two floors) instead of the six\n"
                 "  --model start|fixed|assignment|integer|all   the model(s) to run (default start:\n"
                 "                    the one \"Start\" builds; all: every model that applies)\n"
                 "  --jobs N          runs at the same time, 1 to 4 (default 1)\n"
                 "  --csv FILE        where the CSV goes (default bench-results.csv beside the program)\n"
                 "  --data DIR        the case files (default %s)\n"
                 "  --statistics DIR  write the solver's statistics of every run into DIR\n"
                 "  --write-cip FILE  write the model of --case with --fill off|on in CIP format and stop\n"
                 "  --export          time the IFC export of a solved 3-floor, 30-room proposal and stop\n"
                 "  --export-repeats N  exports per schema, the fastest reported (default 5)\n"
                 "  --export-keep DIR keep the exported files in DIR\n"
                 "  --save-solved DIR solve --case (or every case) once, continuously, with --fill off|on (one\n"
                 "                    --start and --tuning each, as they say), and\n"
                 "                    save each layout that passes the checker into DIR under the case's file name\n"
                 "  --check-saved     check the layout each case's file holds (--project FILE: that file's)\n"
                 "                    with every rule, --fill off|on, without solving\n"
                 "  --generate DIR    write the case files into DIR and stop\n"
                 "  --list            list the cases and stop\n"
                 "  --population N    N generated programmes per class (6-12, 16-24, 30-40 rooms; one floor and\n"
                 "                    two or three), solved with the solve loop; per class the share meeting each\n"
                 "                    target, the median and the worst (default budgets 2, 10 and 12 s)\n"
                 "  --classes LIST    with --population: class ids, comma-separated (6-12/1,16-24/2 ...)\n"
                 "  --seed S          with --population: the first seed (default 1)\n"
                 "  --population-dir DIR  where the programmes' files go (default /tmp/kovra-population)\n"
                 "  --svg DIR         with --population: draw each best layout into DIR as an SVG plan\n"
                 "  --programmes IDS  with --population: only these programmes (comma-separated ids)\n"
                 "  --mirror M        with --population: every programme mirrored, 1 east for west, 2 north\n"
                 "                    for south, 3 both; 4 added: transposed first, x for y\n"
                 "  --slot-check S    with --population: lay each programme out by the slot plan alone for up\n"
                 "                    to S seconds and check it with every rule; where it places not every\n"
                 "                    room, how many the fullest attempt placed (drawn with --svg)\n"
                 "  --anneal-check S  with --population: lay each programme out by annealing alone for up to\n"
                 "                    S seconds and check it with every rule\n"
                 "  --anneal-moves M  with --anneal-check: M moves at most in place of the seconds, the\n"
                 "                    same search on every machine (its time then measures the moves)\n"
                 "  --zone-check      with --population: draw each programme's zones and solve it with their\n"
                 "                    arrangement fixed (one at a time, --budget s each); says whether it holds\n"
                 "  --zone-conflict ID  with --zone-check: for programme ID, name the relations of each\n"
                 "                    arrangement without a layout that have none together\n",
                 KOVRA_BENCH_DATA);
}

// Reads the arguments from left to right; an option given twice keeps its last value, except
// --classes and --programmes, which add to their lists. Mistakes are thrown as
// std::invalid_argument, which main prints before it ends with exit code 2. Checks that involve
// several options come after the loop, so that the order of the options does not matter to them.
Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current one and moves the loop's own i past it, which is
        // why it captures by reference. It has to be called once per option: a second call would
        // swallow the next argument. As the last argument, "--budget" has nothing behind it and is
        // refused with "--budget needs a value".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--budget") {
            options.budget = std::atof(value().c_str());
            options.budgetGiven = true;
            // atof gives 0 for text that is no number, so "--budget fast" is refused here as well.
            // The test is written as a negation so that a NaN, which compares false with
            // everything, is refused too.
            if (!(options.budget > 0.0))
                throw std::invalid_argument("--budget needs a positive number of seconds");
        } else if (arg == "--case") {
            options.caseId = value();
            // Looked up now so that an unknown name ends the program before any work. chosenCases
            // relies on this check: it dereferences findCase's result without testing it again.
            if (!findCase(options.caseId))
                throw std::invalid_argument("no case \"" + options.caseId + "\" (see --list)");
        } else if (arg == "--project") {
            options.projectFile = value();
        } else if (arg == "--fill") {
            options.fill = value();
            if (options.fill != "off" && options.fill != "on" && options.fill != "both")
                throw std::invalid_argument("--fill takes off, on or both");
        } else if (arg == "--method") {
            options.method = value();
            if (options.method != "sliced" && options.method != "continuous" && options.method != "both")
                throw std::invalid_argument("--method takes sliced, continuous or both");
        } else if (arg == "--model") {
            options.model = value();
            if (options.model != "start" && options.model != "fixed" && options.model != "assignment" &&
                options.model != "integer" && options.model != "all")
                throw std::invalid_argument("--model takes start, fixed, assignment, integer or all");
        } else if (arg == "--tuning") {
            options.tuning = value();
            if (options.tuning != "on" && options.tuning != "all" && options.tuning != "off" && options.tuning != "both")
                throw std::invalid_argument("--tuning takes on, all, off or both");
        } else if (arg == "--start") {
            options.start = value();
            if (options.start != "on" && options.start != "off" && options.start != "both" &&
                options.start != "partial" && options.start != "all")
                throw std::invalid_argument("--start takes on, off, both, partial or all");
        } else if (arg == "--scale") {
            options.scale = true;
        } else if (arg == "--whole-slices") {
            options.wholeSlices = true;
        } else if (arg == "--jobs") {
            // atoi gives 0 for text that is no number, so the range check below also refuses
            // "--jobs two".
            options.jobs = std::atoi(value().c_str());
            if (options.jobs < 1 || options.jobs > 4)
                throw std::invalid_argument("--jobs takes 1 to 4");
        } else if (arg == "--csv") {
            options.csvPath = value();
        } else if (arg == "--data") {
            options.dataFolder = value();
        } else if (arg == "--write-cip") {
            options.cipPath = value();
        } else if (arg == "--export") {
            options.exportRow = true;
        } else if (arg == "--export-repeats") {
            options.exportRepeats = std::atoi(value().c_str());
            if (options.exportRepeats < 1)
                throw std::invalid_argument("--export-repeats takes a positive number");
        } else if (arg == "--export-keep") {
            options.exportFolder = value();
        } else if (arg == "--save-solved") {
            options.solvedFolder = value();
        } else if (arg == "--check-saved") {
            options.checkSaved = true;
        } else if (arg == "--statistics") {
            options.statisticsFolder = value();
        } else if (arg == "--generate") {
            options.generateFolder = value();
        } else if (arg == "--population") {
            options.population = std::atoi(value().c_str());
            if (options.population < 1)
                throw std::invalid_argument("--population takes a positive number of programmes");
        } else if (arg == "--classes") {
            std::istringstream list(value());
            std::string id;
            // Splits at the commas: "6-12/1,16-24/2" gives the two ids "6-12/1" and "16-24/2".
            // Spaces are kept as part of an id, so the list has to be written without them. An
            // empty value adds no id, which leaves the list as if the option had not been given.
            while (std::getline(list, id, ','))
                options.classes.push_back(id);
        } else if (arg == "--seed") {
            options.seed = static_cast<unsigned>(std::atol(value().c_str()));
        } else if (arg == "--population-dir") {
            options.populationFolder = value();
        } else if (arg == "--mirror") {
            options.mirror = std::atoi(value().c_str());
            // The recipe reads the number as 1 and 2 for the two mirrorings with 4 added for the
            // transposition, so 7 is all three together and the largest value that has a meaning.
            if (options.mirror < 0 || options.mirror > 7)
                throw std::invalid_argument("--mirror takes 0 to 7");
        } else if (arg == "--programmes") {
            std::stringstream list(value());
            for (std::string id; std::getline(list, id, ',');)
                options.programmes.insert(id);
        } else if (arg == "--slot-check") {
            options.slotCheck = std::atof(value().c_str());
        } else if (arg == "--anneal-check") {
            options.annealCheck = std::atof(value().c_str());
        } else if (arg == "--anneal-moves") {
            options.annealMoves = std::atol(value().c_str());
        } else if (arg == "--zone-check") {
            options.zoneCheck = true;
        } else if (arg == "--zone-conflict") {
            options.zoneConflict = value();
        } else if (arg == "--svg") {
            options.svgFolder = value();
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // Ends at once, so options after --help are not looked at and a mistake among them is
            // not reported.
            std::exit(0);
        } else {
            throw std::invalid_argument("unknown option " + arg);
        }
    }
    // A population run carries one tuning, and its tables have no column to tell two apart. Two
    // runs side by side would be counted together in the same class rows.
    if (options.population > 0 && options.tuning == "both")
        throw std::invalid_argument("--population takes --tuning on or off: run it once each way");
    // Done after the loop so that it sees the final options: the file's folder replaces the data
    // folder even when --data comes later on the line. "plans/house.xsp" gives the folder "plans",
    // and a bare "house.xsp" gives ".".
    if (!options.projectFile.empty()) {
        if (!options.caseId.empty() || options.scale)
            throw std::invalid_argument("--project runs its own file: not with --case or --scale");
        const std::size_t slash = options.projectFile.rfind('/');
        options.dataFolder = slash == std::string::npos ? "." : options.projectFile.substr(0, slash);
    }
    return options;
}

// The case of --project: the file name without its extension as its id,
// the file's folder as the data folder (set by parseOptions).
const CaseInfo& projectCase(const std::string& path)
{
    // Static because CaseInfo holds bare char pointers into these two strings and copies of it are
    // handed out. The pointers must outlive this call. A call with another path would change the
    // text under the copies made earlier; a run has a single project file, so repeated calls write
    // the same text again.
    static std::string id, file;
    static CaseInfo info{"", "", "a project file of one's own"};
    file = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // Cuts at the last dot, so "house.v2.xsp" gets the id "house.v2". For a name without a dot
    // rfind returns npos, and substr then keeps the whole name.
    id = file.substr(0, file.rfind('.'));
    // The pointers are taken after both strings have their final text, because assigning to a
    // string may move its characters.
    info.id = id.c_str();
    info.file = file.c_str();
    return info;
}

// The cases to run: the project file's, the one --case names, or all six
// (or the scale cases).
std::vector<CaseInfo> chosenCases(const Options& options)
{
    // The order sets what wins: a project file before a case, and a case before --scale. The first
    // two cannot meet, since parseOptions refuses --project together with --case or --scale;
    // --case together with --scale runs just the named case.
    if (!options.projectFile.empty())
        return {projectCase(options.projectFile)};
    if (!options.caseId.empty())
        return {*findCase(options.caseId)};
    return options.scale ? scaleCases() : cases();
}

// Finds the program's folder through Linux's /proc/self/exe, so the result does not depend on the
// folder it is started from: for /opt/bin/kovra_bench the name "bench-results.csv" becomes
// "/opt/bin/bench-results.csv". When the link cannot be read, the bare name is returned, which
// means the current folder.
std::string besideProgram(const std::string& name)
{
    char path[4096];
    // readlink does not write a terminating zero. One byte is held back here so that the zero set
    // below still fits when the path fills the buffer.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return name;
    path[length] = '\0';
    std::string folder(path);
    return folder.substr(0, folder.rfind('/') + 1) + name;
}

// Returns an empty string when the file cannot be opened, without an error. Callers that need to
// know have to tell from the content. It also serves for /proc/loadavg, where an empty text merely
// leaves the line blank.
std::string readWhole(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The modes --model asks for that apply to the case; none when the case
// cannot take the one asked for (the fixed-floor model of a case with rooms
// on any floor).
std::vector<int> modesToRun(const Options& options, const CaseInfo& info)
{
    // The models are worked out from the case in the data folder, so the folder must be the one
    // the case belongs to; for --project parseOptions has set it accordingly.
    const CaseModels models = caseModels(options.dataFolder, info);
    if (options.model == "start")
        return {models.start};
    if (options.model == "all")
        return models.all;
    const int asked = options.model == "fixed" ? fixedFloorMode
                      : options.model == "integer" ? integerFloorMode
                                                   : floorAssignmentMode;
    // An empty answer is not an error here. The benchmark's loop then simply makes no run for the
    // case, --save-solved reports it as a failure, and --write-cip stops on it.
    if (std::find(models.all.begin(), models.all.end(), asked) == models.all.end())
        return {};
    return {asked};
}

// ---------------------------------------------------------------------------
// Child processes

struct Job {
    RunConfig run;
    RunResult result;
    pid_t pid = 0;
    std::chrono::steady_clock::time_point started;
    std::string resultPath;
    std::string logPath;
};

// mkstemp creates the file as well as naming it, so two benchmarks at the same time cannot get the
// same one. The descriptor is closed at once, since the child opens the file by its path. The kind
// is used for the error message, not for the name.
std::string tempPath(const char* kind)
{
    char path[] = "/tmp/kovra-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error(std::string("cannot create a temporary file for the ") + kind);
    close(fd);
    return path;
}

// Runs the job in a forked child, so that a crash of the solver costs one run and not the
// benchmark, and so that wait4 can report memory and CPU time for this run alone. The child has
// its own copy of the memory, so its result comes back as text in a file: serialize writes it here
// and parse reads it in finishJob.
void startJob(Job& job)
{
    job.resultPath = tempPath("result");
    job.logPath = tempPath("solver output");
    // Empties the output buffers before the fork. Text still waiting in them would be copied into
    // the child and written a second time when the child flushes its own.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid == 0) {
        // The solver's own output and error messages go to the log, so that
        // the parent can quote them and the table stays readable.
        const int log = open(job.logPath.c_str(), O_WRONLY | O_TRUNC);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        const std::string report = serialize(runInProcess(job.run));
        std::ofstream out(job.resultPath, std::ios::trunc);
        out << report;
        // Closed before the stream is tested, because a failure to write the last buffered part
        // shows up at the close. Such a failure becomes exit code 3, which finishJob turns into
        // the run's error.
        out.close();
        std::fflush(nullptr);
        // _exit skips the destructors of static objects and the atexit handlers, which belong to
        // the parent's copy of the program. It does not flush stdio either, hence the fflush
        // before it.
        _exit(out ? 0 : 3);
    }
    job.pid = pid;
    // Wall-clock start for the deadline in runJobs. The times in the report come from the run
    // itself, not from here.
    job.started = std::chrono::steady_clock::now();
}

// Collects an ended child: its result file, the resources the system counted for it, the way it
// ended, and the first line it logged. parse replaces the whole result, so it has to come first;
// everything set before it would be lost.
void finishJob(Job& job, int status, const struct rusage& usage)
{
    job.result = parse(readWhole(job.resultPath));
    // ru_maxrss is in kilobytes on Linux.
    job.result.peakMB = usage.ru_maxrss / 1024.0;
    // User and system time added, each a pair of whole seconds and microseconds. This covers the
    // whole child, including loading the case and building the model, so it may exceed the
    // solver's own seconds.
    job.result.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                            usage.ru_stime.tv_usec * 1e-6;
    // A signal outranks what the result file says, but an error read from there is kept in
    // brackets. A run that runJobs stops at its deadline shows up here as signal 9. An exit code
    // is mentioned just when the child gave no error text of its own.
    if (WIFSIGNALED(status))
        job.result.error = "the run died of signal " + std::to_string(WTERMSIG(status)) +
                           (job.result.error.empty() ? "" : " (" + job.result.error + ")");
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && job.result.error.empty())
        job.result.error = "the run ended with exit code " + std::to_string(WEXITSTATUS(status));
    // Keeps the first line that is not empty as the note printed by printProblems. The rest of the
    // log is gone once the file is removed below, so a long solver message has to be reproduced by
    // running the case again.
    std::istringstream log(readWhole(job.logPath));
    std::string line;
    while (std::getline(log, line))
        if (!line.empty()) {
            job.result.note = line;
            break;
        }
    std::remove(job.resultPath.c_str());
    std::remove(job.logPath.c_str());
    job.pid = 0;
}

// Number text for the tables. NaN, which marks a value that does not apply, becomes "-", and sizes
// from 1e19 up become "inf" or "-inf", so that a huge bound does not push the columns apart. The
// NaN test comes first because NaN fails every comparison and would reach snprintf.
std::string fixed(double value, int decimals)
{
    if (std::isnan(value))
        return "-";
    if (std::fabs(value) >= 1e19)
        return value > 0 ? "inf" : "-inf";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string seconds(double value)
{
    return value < 0.0 ? "never" : fixed(value, 2);
}

// The gap is a fraction and is shown in percent: 0.0123 becomes "1.2%". The limit for infinity is
// tested before the multiplication, on the same scale as in fixed.
std::string gapText(double gap)
{
    if (std::isnan(gap))
        return "-";
    if (gap >= 1e19)
        return "inf";
    return fixed(100.0 * gap, 1) + "%";
}

std::string settingName(const RunConfig& run)
{
    return run.fillAll ? "on" : "off";
}

// "on" (the application), "part" (the packing only as a partial solution)
// or "off".
const char* startName(const RunConfig& run)
{
    if (!run.start)
        return "off";
    return run.completeStart ? "on" : "part";
}

// Takes the bare setting, for the loop in run that has to compare names before it has a
// configuration. The overload below takes a run; the two must give the same words, since the loop
// matches this one's result against the --tuning option.
const char* tuningName(int tuning)
{
    return tuning == tuningAll ? "all" : tuning == tuningOn ? "on" : "off";
}

const char* tuningName(const RunConfig& run)
{
    return run.tuning == tuningAll ? "all" : run.tuning == tuningOn ? "on" : "off";
}

// What the row's check column says, and why when there is no layout.
std::string outcome(const RunResult& r)
{
    // The order matters. A run that ended in an error may not have got as far as a build code, and
    // a failed build has no layout to check, so the check's word is used last. A build code of 1
    // is the one that counts as success.
    if (!r.error.empty())
        return "ERROR";
    if (r.buildCode != 1)
        return "build failed";
    return r.check;
}

// One line per finished run, printed as it ends and flushed, so that progress shows even when the
// output goes to a pipe. With several jobs at a time the lines come in the order of finishing,
// while the tables afterwards follow the order of the jobs.
void progressLine(std::size_t done, std::size_t total, const Job& job)
{
    const RunResult& r = job.result;
    std::printf("[%2zu/%zu] %-9s %-10s fill %-3s %-10s tuning %-3s start %-3s %6.1f s  first %-7s screen %-7s %3d "
                "solutions  %s%s%s\n",
                done, total, job.run.info->id, modelName(job.run.mode), settingName(job.run).c_str(),
                methodName(job.run.method), tuningName(job.run), startName(job.run), r.wallSeconds,
                seconds(r.firstSeconds).c_str(), seconds(r.screenSolverSeconds).c_str(), r.solutions,
                outcome(r).c_str(),
                r.error.empty() ? "" : ": ", r.error.c_str());
    std::fflush(stdout);
}

// Keeps up to parallel children running until every job has been started and reaped, polling every
// 20 ms. Results land in the jobs themselves. slack lengthens the deadline for callers whose
// budget is counted in CPU seconds, which pass more slowly than the clock on a busy machine.
void runJobs(std::vector<Job>& jobs, int parallel, double budget, double slack = 0.0)
{
    // A run that outlives its budget by this much is stuck, not slow.
    const double deadline = budget + std::max(60.0, budget) + slack;
    std::size_t next = 0, done = 0;
    // Points into jobs, so that finishJob writes to the caller's element. This holds as long as
    // the vector is not resized, which nothing in this loop does.
    std::vector<Job*> running;
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            startJob(jobs[next]);
            running.push_back(&jobs[next]);
            ++next;
        }
        int status = 0;
        struct rusage usage {};
        // Asks for any ended child without waiting: 0 means that all are still running. wait4 is
        // used rather than waitpid because it also returns the resource usage of that one child;
        // getrusage would give the sum or the peak over all children reaped so far.
        const pid_t pid = wait4(-1, &status, WNOHANG, &usage);
        if (pid > 0) {
            for (std::size_t i = 0; i < running.size(); ++i) {
                if (running[i]->pid != pid)
                    continue;
                finishJob(*running[i], status, usage);
                progressLine(++done, jobs.size(), *running[i]);
                // Erasing shifts the later entries, so the loop must not go on with its index; the
                // break is needed and not just a shortcut.
                running.erase(running.begin() + static_cast<long>(i));
                break;
            }
            // Goes straight back to the top, so the free place is filled without the 20 ms pause
            // and other children that have ended are reaped first.
            continue;
        }
        for (Job* job : running) {
            const double age = std::chrono::duration<double>(std::chrono::steady_clock::now() - job->started).count();
            // A stuck child may be killed again on each round until it is reaped. Its process id
            // stays taken until wait4 has collected it, so the repeated signal cannot reach
            // another process.
            if (age > deadline)
                kill(job->pid, SIGKILL); // reaped above, reported as killed
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ---------------------------------------------------------------------------
// Report

std::string markName(int k, double budget)
{
    char text[32];
    std::snprintf(text, sizeof text, "best@%gs", markFractions[k] * budget);
    return text;
}

// When the page would show the first layout, in the solver's CPU seconds,
// with and without the packing as a start, and where the run ended.
void printScreenTable(const std::vector<Job>& jobs)
{
    std::printf("\nfirst layout on the screen (solver CPU s)\n%-9s %-4s %-10s %-5s %7s %7s %-12s %5s %11s %-11s %7s "
                "%-10s\n",
                "case", "fill", "method", "start", "screen", "first", "from", "sols", "primal", "status", "solver",
                "check");
    // The primal value is shown as "-" without a solution, because what it holds then is not the
    // objective of a layout. firstFrom and status may be empty, and a dash keeps the columns
    // readable there.
    for (const Job& job : jobs) {
        const RunResult& r = job.result;
        std::printf("%-9s %-4s %-10s %-5s %7s %7s %-12s %5d %11s %-11s %7s %-10s\n", job.run.info->id,
                    settingName(job.run).c_str(), methodName(job.run.method), startName(job.run),
                    seconds(r.screenSolverSeconds).c_str(), seconds(r.firstSolverSeconds).c_str(),
                    r.firstFrom.empty() ? "-" : r.firstFrom.c_str(), r.solutions,
                    r.solutions > 0 ? fixed(r.primal, 3).c_str() : "-", r.status.empty() ? "-" : r.status.c_str(),
                    fixed(r.solverSeconds, 2).c_str(), outcome(r).c_str());
    }
}

// The main table, one row per run in the order of the jobs. The header's format and the row's
// carry the same widths field by field, so a new column has to be added to both.
void printTable(const std::vector<Job>& jobs, double budget)
{
    std::printf("\n%-9s %-10s %-4s %-10s %-4s %5s %4s %5s %6s %7s %5s %11s %11s %11s %11s %11s %8s %-11s %6s %6s %6s %6s %-12s\n",
                "case", "model", "fill", "method", "tune", "vars", "bin", "cons", "build", "first", "sols", markName(0, budget).c_str(),
                markName(1, budget).c_str(), markName(2, budget).c_str(), "primal", "dual", "gap", "status", "slices",
                "wall", "cpu", "MB", "check");
    for (const Job& job : jobs) {
        const RunResult& r = job.result;
        // Primal and gap are hidden without a solution, while the dual bound is shown in any case,
        // since a bound can exist before a layout does. The number of slices means something for
        // the sliced method alone and is "-" for the other.
        std::printf("%-9s %-10s %-4s %-10s %-4s %5d %4d %5d %6s %7s %5d %11s %11s %11s %11s %11s %8s %-11s %6s %6s %6s %6.0f %-12s\n",
                    job.run.info->id, modelName(job.run.mode), settingName(job.run).c_str(),
                    methodName(job.run.method), tuningName(job.run), r.vars, r.binaries,
                    r.constraints, fixed(r.buildSeconds, 2).c_str(), seconds(r.firstSeconds).c_str(), r.solutions,
                    fixed(r.bestAt[0], 3).c_str(), fixed(r.bestAt[1], 3).c_str(), fixed(r.bestAt[2], 3).c_str(),
                    r.solutions > 0 ? fixed(r.primal, 3).c_str() : "-", fixed(r.dual, 3).c_str(),
                    r.solutions > 0 ? gapText(r.gap).c_str() : "-", r.status.empty() ? "-" : r.status.c_str(),
                    job.run.method == Method::Sliced ? std::to_string(r.slices).c_str() : "-",
                    fixed(r.wallSeconds, 1).c_str(), fixed(r.cpuSeconds, 1).c_str(), r.peakMB, outcome(r).c_str());
    }
}

// Finds the run that matches job in case, model, "Fill All" and start but has the given method and
// tuning, or null when it was not part of this benchmark. Cases are compared by the address of
// their CaseInfo, which works because the runs of a case all point to the same element. A new
// setting that runs can differ in has to be added here, or unlike runs would be paired.
const Job* partner(const std::vector<Job>& jobs, const Job& job, Method method, int tuning)
{
    for (const Job& other : jobs)
        if (other.run.info == job.run.info && other.run.mode == job.run.mode &&
            other.run.fillAll == job.run.fillAll && other.run.method == method && other.run.tuning == tuning &&
            other.run.start == job.run.start && other.run.completeStart == job.run.completeStart)
            return &other;
    return nullptr;
}

// Sliced against continuous: the ratio of the times to the first layout, the
// difference of the best objectives at the end of the budget (objectives may
// be near zero or negative, so a ratio of them says nothing), the search
// nodes each got through, and the sliced run's solver and wall time: a
// sliced run ends with the slice that is running when the budget is up, so
// it may solve up to a second longer than the continuous one.
void printComparison(const std::vector<Job>& jobs, double budget)
{
    // The header is printed with the first pair, so a benchmark of one method alone prints no
    // empty table. printTuningComparison and printModels do the same.
    bool header = false;
    for (const Job& job : jobs) {
        if (job.run.method != Method::Sliced)
            continue;
        const Job* continuous = partner(jobs, job, Method::Continuous, job.run.tuning);
        if (!continuous)
            continue;
        if (!header) {
            const std::string mark = markName(2, budget);
            std::printf("\nslicing against one continuous solve\n%-9s %-10s %-4s %-4s %8s %8s %6s %11s %11s %9s %9s %9s %8s "
                        "%8s\n",
                        "case", "model", "fill", "tune", "first S", "first C", "S/C", (mark + " S").c_str(), (mark + " C").c_str(),
                        "S - C", "nodes S", "nodes C", "solver S", "wall S");
            header = true;
        }
        const RunResult& s = job.result;
        const RunResult& c = continuous->result;
        const bool both = s.firstSeconds >= 0.0 && c.firstSeconds >= 0.0;
        // NAN makes fixed print "-" when one of the two found no layout, or when the divisor is
        // zero. Otherwise 3.0 s sliced against 2.0 s continuous gives 1.50: slicing took half as
        // long again.
        const double ratio = both && c.firstSeconds > 0.0 ? s.firstSeconds / c.firstSeconds : NAN;
        std::printf("%-9s %-10s %-4s %-4s %8s %8s %6s %11s %11s %9s %9lld %9lld %8s %8s\n", job.run.info->id,
                    modelName(job.run.mode), settingName(job.run).c_str(), tuningName(job.run), seconds(s.firstSeconds).c_str(), seconds(c.firstSeconds).c_str(),
                    fixed(ratio, 2).c_str(), fixed(s.bestAt[2], 3).c_str(), fixed(c.bestAt[2], 3).c_str(),
                    fixed(s.bestAt[2] - c.bestAt[2], 3).c_str(), s.nodes, c.nodes, fixed(s.solverSeconds, 1).c_str(),
                    fixed(s.wallSeconds, 1).c_str());
    }
}

// Seconds to a proven optimum; negative when the run proved none.
double provenSeconds(const RunResult& r)
{
    // A run that proves there is no layout is solved too, hence the test of the status. The time
    // is the run's wall time, as a proof of the optimum is what ends such a run.
    return r.solved && r.status == "optimal" ? r.wallSeconds : -1.0;
}

// With the first-layout settings against without, per case, setting and
// method: the times to the first layout and to a proven optimum (their
// ratio on/off, above 1: the settings were slower) and the best objectives
// at the end of the budget (their difference on - off, above 0: the
// settings ended worse).
void printTuningComparison(const std::vector<Job>& jobs, double budget)
{
    bool header = false;
    for (const Job& job : jobs) {
        // The runs without the settings are the ones compared against, so they head no row. With
        // --tuning both, this sets "all" against "off".
        if (job.run.tuning == tuningOff)
            continue;
        const Job* off = partner(jobs, job, job.run.method, tuningOff);
        if (!off)
            continue;
        if (!header) {
            const std::string mark = markName(2, budget);
            std::printf("\nfirst-layout settings on against off\n%-9s %-10s %-4s %-10s %8s %8s %8s %8s %6s %11s %11s "
                        "%9s\n",
                        "case", "model", "fill", "method", "first on", "first off", "proof on", "proof off", "on/off",
                        (mark + " on").c_str(), (mark + " off").c_str(), "on - off");
            header = true;
        }
        const RunResult& a = job.result;
        const RunResult& b = off->result;
        const double proofOn = provenSeconds(a), proofOff = provenSeconds(b);
        const double ratio = proofOn > 0.0 && proofOff > 0.0 ? proofOn / proofOff : NAN;
        std::printf("%-9s %-10s %-4s %-10s %8s %9s %8s %9s %6s %11s %11s %9s\n", job.run.info->id,
                    modelName(job.run.mode), settingName(job.run).c_str(), methodName(job.run.method), seconds(a.firstSeconds).c_str(),
                    seconds(b.firstSeconds).c_str(), proofOn < 0 ? "-" : fixed(proofOn, 1).c_str(),
                    proofOff < 0 ? "-" : fixed(proofOff, 1).c_str(), fixed(ratio, 2).c_str(),
                    fixed(a.bestAt[2], 3).c_str(), fixed(b.bestAt[2], 3).c_str(),
                    fixed(a.bestAt[2] - b.bestAt[2], 3).c_str());
    }
}

// The models side by side, per case, setting, method and tuning, where more
// than one model ran. Their objectives differ, so quality is compared by the
// score of the read-back rooms (see RunResult::score; smaller is better).
void printModels(const std::vector<Job>& jobs)
{
    bool header = false;
    // The jobs already printed as part of a group. Each job gathers its whole group when it comes
    // up first, and the later members are then passed over, so a group appears once, in the order
    // its first member has among the jobs.
    std::vector<const Job*> shown;
    for (const Job& job : jobs) {
        if (std::find(shown.begin(), shown.end(), &job) != shown.end())
            continue;
        std::vector<const Job*> group;
        for (const Job& other : jobs)
            if (other.run.info == job.run.info && other.run.fillAll == job.run.fillAll &&
                other.run.method == job.run.method && other.run.tuning == job.run.tuning &&
                other.run.start == job.run.start && other.run.completeStart == job.run.completeStart)
                group.push_back(&other);
        shown.insert(shown.end(), group.begin(), group.end());
        if (group.size() < 2)
            continue;
        if (!header) {
            std::printf("\nthe models compared\n%-9s %-4s %-10s %-4s %-10s %5s %4s %5s %6s %7s %5s %-11s %8s %-12s "
                        "%7s %6s %7s\n",
                        "case", "fill", "method", "tune", "model", "vars", "bin", "cons", "build", "first", "sols",
                        "status", "gap", "check", "sides", "free", "score");
            header = true;
        }
        for (const Job* member : group) {
            const RunResult& r = member->result;
            // Rounding leaves a filled floor a hair over full: "0.0%", not "-0.0%".
            const double free = std::fabs(r.freeShare) < 5e-4 ? 0.0 : r.freeShare;
            std::printf("%-9s %-4s %-10s %-4s %-10s %5d %4d %5d %6s %7s %5d %-11s %8s %-12s %7s %6s %7s\n",
                        member->run.info->id, settingName(member->run).c_str(), methodName(member->run.method),
                        tuningName(member->run), modelName(member->run.mode), r.vars, r.binaries, r.constraints,
                        fixed(r.buildSeconds, 2).c_str(), seconds(r.firstSeconds).c_str(), r.solutions,
                        r.status.empty() ? "-" : r.status.c_str(), r.solutions > 0 ? gapText(r.gap).c_str() : "-",
                        outcome(r).c_str(), fixed(r.sideError, 3).c_str(),
                        std::isnan(free) ? "-" : (fixed(100.0 * free, 1) + "%").c_str(), fixed(r.score, 3).c_str());
        }
    }
}

// Lists what the tables cannot hold: errors, the solver's first message, counts that do not agree,
// and the broken rules of a layout. Runs without any of these are left out, and the title is
// printed when the first note is.
void printProblems(const std::vector<Job>& jobs)
{
    bool header = false;
    auto startNotes = [&] {
        if (!header)
            std::printf("\nnotes\n");
        header = true;
    };
    int staleRuns = 0, stale = 0, recorded = 0;
    for (const Job& job : jobs) {
        const RunResult& r = job.result;
        // Counted before the test below, which skips runs with nothing to report: a stale
        // objective alone does not earn a run its own note, but it has to enter the sums at the
        // end.
        if (r.staleObjectives > 0) {
            ++staleRuns;
            stale += r.staleObjectives;
            recorded += r.solutions;
        }
        if (r.violations.empty() && r.error.empty() && r.note.empty() && r.events == r.solutions)
            continue;
        startNotes();
        const std::string name = std::string(job.run.info->id) + " " + modelName(job.run.mode) + " fill " +
                                 settingName(job.run) + " " + methodName(job.run.method) + " tuning " +
                                 tuningName(job.run);
        if (!r.error.empty())
            std::printf("%s: error: %s\n", name.c_str(), r.error.c_str());
        if (!r.note.empty())
            std::printf("%s: solver said: %s\n", name.c_str(), r.note.c_str());
        if (r.events != r.solutions)
            std::printf("%s: %d best-solution events but %d recorded solutions\n", name.c_str(), r.events,
                        r.solutions);
        if (!r.violations.empty()) {
            std::printf("%s: the best layout FAILS the checker:\n", name.c_str());
            for (const std::string& violation : r.violations)
                std::printf("    %s\n", violation.c_str());
        }
    }
    if (staleRuns > 0) {
        startNotes();
        std::printf("in %d runs, %d of %d recorded solutions carry an objective other than their own: the "
                    "solver's primal bound at the event, which may still be the previous best's (the first: "
                    "infinity); the tables use the solutions' own objectives\n",
                    staleRuns, stale, recorded);
    }
}

// Quotes a text for the CSV, doubling the quotes inside it, so that commas, quotes and line breaks
// in messages stay within their field: a "b" becomes "a ""b""".
std::string csvField(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// NaN becomes an empty field, so a program reading the file sees a missing value instead of a word
// in a column of numbers. Ten significant digits keep more than the tables show.
std::string csvNumber(double value)
{
    if (std::isnan(value))
        return "";
    char text[48];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Writes all runs into a new file, replacing one of the same name. The header and the row below
// list the same columns in the same order and are not tied together by the code, so a column must
// be added at the same place in both.
void writeCsv(const std::string& path, const std::vector<Job>& jobs, double budget, const std::string& date)
{
    std::ofstream out(path, std::ios::trunc);
    // The three best_at columns carry the seconds of the budget in their names, so files from
    // different budgets have different headers.
    out << "date,case,model,fill_all,method,tuning,start,screen_solver_s,budget_s,mode,build_code,build_s,vars,binaries,constraints,first_s,"
           "first_solver_s,solutions,best_at_"
        << csvNumber(markFractions[0] * budget) << "s,best_at_" << csvNumber(markFractions[1] * budget)
        << "s,best_at_" << csvNumber(markFractions[2] * budget)
        << "s,primal,dual,gap,status,solved,slices,wall_s,solver_s,cpu_s,nodes,peak_mb,check,violations,error,"
           "solver_note,best_solution_events,stale_recorded_objectives,side_error,free_share,score,first_from\n";
    for (const Job& job : jobs) {
        const RunResult& r = job.result;
        std::string violations;
        // Joins the violations with "; " so that they share one field of the row.
        for (const std::string& violation : r.violations)
            violations += (violations.empty() ? "" : "; ") + violation;
        // Free texts go through csvField. Names, status and check are written as they are and so
        // must not contain a comma. Negative times, which stand for something that did not happen,
        // become empty fields, and so do primal and gap without a solution.
        out << csvField(date) << "," << job.run.info->id << "," << modelName(job.run.mode) << ","
            << (job.run.fillAll ? "on" : "off") << ","
            << methodName(job.run.method) << "," << tuningName(job.run) << "," << (startName(job.run))
            << "," << (r.screenSolverSeconds < 0 ? "" : csvNumber(r.screenSolverSeconds)) << "," << csvNumber(budget) << "," << r.mode << "," << r.buildCode << ","
            << csvNumber(r.buildSeconds) << "," << r.vars << "," << r.binaries << "," << r.constraints << ","
            << (r.firstSeconds < 0 ? "" : csvNumber(r.firstSeconds)) << ","
            << (r.firstSolverSeconds < 0 ? "" : csvNumber(r.firstSolverSeconds)) << "," << r.solutions << ","
            << csvNumber(r.bestAt[0]) << "," << csvNumber(r.bestAt[1]) << "," << csvNumber(r.bestAt[2]) << ","
            << (r.solutions > 0 ? csvNumber(r.primal) : "") << "," << csvNumber(r.dual) << ","
            << (r.solutions > 0 ? csvNumber(r.gap) : "") << "," << r.status << "," << (r.solved ? 1 : 0) << ","
            << r.slices << "," << csvNumber(r.wallSeconds) << "," << csvNumber(r.solverSeconds) << ","
            << csvNumber(r.cpuSeconds) << "," << r.nodes << "," << csvNumber(r.peakMB) << "," << outcome(r) << ","
            << csvField(violations) << "," << csvField(r.error) << "," << csvField(r.note) << "," << r.events << ","
            << r.staleObjectives << "," << csvNumber(r.sideError) << "," << csvNumber(r.freeShare) << ","
            << csvNumber(r.score) << "," << csvField(r.firstFrom) << "\n";
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string now()
{
    const std::time_t t = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", std::localtime(&t));
    return text;
}

// ---------------------------------------------------------------------------
// The population of programmes

// The targets of a class, in solver CPU seconds to the first layout on the
// screen: the share within `within`, and how many take longer than `worst`
// or never come (none allowed).
struct ClassTargets {
    double within;
    double share;
    double worst; // 0: no limit on the worst
};

// With "Fill All" on the same target holds for all sizes. Otherwise the class's largest number of
// rooms decides: "16-24/1" has 24 and gets 2 s, with a worst of 10 s. The text printed at the end
// of runPopulation repeats these numbers by hand and has to be changed with them.
ClassTargets targetsOf(const ProgrammeClass& c, bool fillAll)
{
    if (fillAll)
        return {30.0, 0.90, 0.0};
    if (c.maxRooms <= 12)
        return {0.25, 0.95, 1.0};
    if (c.maxRooms <= 24)
        return {2.0, 0.95, 10.0};
    return {10.0, 0.90, 0.0};
}

// Not below the time its targets need: 10 s for up to 24 rooms, where the worst allowed is 10 s. A
// shorter budget would cut runs off before they could be judged.
double defaultBudget(const ProgrammeClass& c, bool fillAll)
{
    if (fillAll)
        return 30.0;
    return c.maxRooms <= 12 ? 2.0 : c.maxRooms <= 24 ? 10.0 : 12.0;
}

// The time that counts: the first layout on the screen, or with "Fill All"
// on also a proof that there is none; infinity for neither.
// The build counts: a start may be made there.
double answerSeconds(const RunResult& r, bool fillAll)
{
    // Build and solver times are added: a build of 0.30 s and a layout after 0.50 s of solving
    // count as 0.80 s. Infinity rather than a negative number stands for no answer, so that such
    // runs sort behind all others and exceed every limit without a special case.
    if (r.screenSolverSeconds >= 0.0)
        return r.buildSeconds + r.screenSolverSeconds;
    if (fillAll && r.status == "infeasible")
        return r.buildSeconds + r.solverSeconds;
    return INFINITY;
}

std::string secondsOrNever(double value)
{
    return std::isinf(value) ? "never" : fixed(value, 2);
}

// Proofs with the start on against off, per programme that both proved
// (optimal or infeasible) within the budget: nodes, solver CPU seconds and
// their ratios, the build's seconds (where the starts are made) and the
// ratio of the whole, and whether the optima agree.
template <class IdOf>
int printProofs(const std::vector<Job>& jobs, std::size_t count, IdOf idOf)
{
    std::printf("\nproofs, start on against off (solver CPU s; the build's s; whole: the two added)\n"
                "%-11s %-10s %9s %9s %6s %8s %8s %6s %8s %9s %6s %12s %12s\n",
                "programme", "status", "nodes on", "nodes off", "ratio", "cpu on", "cpu off", "ratio", "build on",
                "build off", "whole", "optimum on", "optimum off");
    int wrong = 0, proved = 0, slower = 0, slowerWhole = 0;
    std::vector<double> nodeRatios, cpuRatios;
    // Pairs each run with the start with the one without it on the same programme, found by the
    // address of its CaseInfo. Both come into being only with --start both; with one setting there
    // are no pairs and the summary counts zero. idOf gives the programme's name for an index into
    // jobs, so count must not exceed their number.
    for (std::size_t i = 0; i < count; ++i) {
        if (!jobs[i].run.start)
            continue;
        for (std::size_t k = 0; k < count; ++k) {
            if (jobs[k].run.start || jobs[k].run.info != jobs[i].run.info)
                continue;
            const RunResult& on = jobs[i].result;
            const RunResult& off = jobs[k].result;
            const bool bothProved = on.solved && off.solved;
            if (!bothProved)
                continue;
            ++proved;
            // NAN stands for a ratio without a meaning. It prints as "-" and is not counted as
            // slower, because NAN > 1.05 is false.
            const double nodeRatio = off.nodes > 0 ? static_cast<double>(on.nodes) / off.nodes : NAN;
            const double cpuRatio = off.solverSeconds > 0 ? on.solverSeconds / off.solverSeconds : NAN;
            const double offWhole = off.buildSeconds + off.solverSeconds;
            const double wholeRatio = offWhole > 0 ? (on.buildSeconds + on.solverSeconds) / offWhole : NAN;
            slowerWhole += wholeRatio > 1.05 ? 1 : 0;
            nodeRatios.push_back(nodeRatio);
            cpuRatios.push_back(cpuRatio);
            // The answers agree when the statuses do and, for two optima, when the objectives
            // differ by no more than a millionth relative to their size: for an optimum of 99 that
            // is 1e-6 * (1 + 99) = 0.0001. The added 1 keeps the tolerance from vanishing near
            // zero. Two proofs that there is no layout have no objective to compare.
            const bool same = on.status == off.status &&
                              (on.status != "optimal" || std::fabs(on.primal - off.primal) <= 1e-6 * (1 + std::fabs(off.primal)));
            wrong += same ? 0 : 1;
            slower += nodeRatio > 1.05 ? 1 : 0;
            std::printf("%-11s %-10s %9lld %9lld %6s %8s %8s %6s %8s %9s %6s %12s %12s%s\n", idOf(i).c_str(),
                        on.status.c_str(), on.nodes, off.nodes, fixed(nodeRatio, 2).c_str(),
                        fixed(on.solverSeconds, 2).c_str(), fixed(off.solverSeconds, 2).c_str(),
                        fixed(cpuRatio, 2).c_str(), fixed(on.buildSeconds, 2).c_str(),
                        fixed(off.buildSeconds, 2).c_str(), fixed(wholeRatio, 2).c_str(), fixed(on.primal, 3).c_str(),
                        fixed(off.primal, 3).c_str(), same ? "" : "  DIFFERENT ANSWER");
        }
    }
    std::printf("\n%d programmes proved both ways; %d searched more than 1.05 times the nodes with the start, %d "
                "took more than 1.05 times the time with the build; %d different answers\n",
                proved, slower, slowerWhole, wrong);
    // The exit code of the whole program in this mode. Slower runs are merely counted, but a start
    // that changes the proven answer makes it 1, since a start may speed up the search and must
    // not alter its result.
    return wrong == 0 ? 0 : 1;
}

// Makes the folder where it is not there yet (nothing for an empty name).
// Another run started beside this one may make it meanwhile: what counts is
// that it is there afterwards.
void makeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    // The error code keeps create_directories from throwing, so that the check of the folder below
    // decides; the code then serves to give the message a reason.
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("cannot make " + folder + (failed ? ": " + failed.message() : ""));
}

// Makes the programmes of the chosen classes, saves each to a file and makes its runs. It then
// takes one of three ways: a start method checked alone, the zones checked, or the real runs with
// their report. Returns 0 when nothing failed and 1 otherwise; the two checks print their findings
// and return 0.
int runPopulation(const Options& options)
{
    const bool fillAll = options.fill == "on";
    std::vector<const ProgrammeClass*> classes;
    for (const ProgrammeClass& c : programmeClasses())
        if (options.classes.empty() || std::find(options.classes.begin(), options.classes.end(), c.id) != options.classes.end())
            classes.push_back(&c);
    if (classes.empty())
        throw std::invalid_argument("--classes names no class (6-12/1, 6-12/2, 16-24/1, 16-24/2, 30-40/1, 30-40/2)");
    // The folders the programmes and their drawings go into; an SVG folder
    // that is not there would leave every drawing unwritten without a word.
    for (const std::string& folder : {options.populationFolder, options.svgFolder})
        makeFolder(folder);
    // The cases point into these, and jobs into the cases: neither may move.
    static std::deque<std::string> names;
    static std::deque<CaseInfo> infos;
    struct Entry {
        const ProgrammeClass* programmeClass;
        Programme programme;
    };
    // Entry i describes job i: the two vectors are extended together in the innermost loop and not
    // reordered afterwards. The report and printProofs look up a run's programme by its index.
    std::vector<Entry> entries;
    std::vector<Job> jobs;
    for (const ProgrammeClass* c : classes) {
        for (ProgrammeRecipe recipe : classProgrammes(*c, options.population, options.seed)) {
            // Set before the programme is made, because mirroring is part of making it and shows
            // in its id, which the next test and the file names use.
            recipe.mirror = options.mirror;
            Programme programme = makeProgramme(recipe);
            if (!options.programmes.empty() && options.programmes.count(programme.id) == 0)
                continue;
            names.push_back(programme.id);
            names.push_back(programme.id + ".xsp");
            programme.project->saveToFile(options.populationFolder + "/" + names.back());
            // Reads the two names just added: the id is the last but one and the file name the
            // last. Nothing may be added to names between the two lines above and this one.
            infos.push_back({names[names.size() - 2].c_str(), names.back().c_str(), "generated programme"});
            // With --start both a programme gets two jobs next to each other, which share one
            // CaseInfo and one file. printProofs relies on the shared address to find the pairs.
            for (const std::string start : {"on", "off"}) {
                if (options.start != start && options.start != "both")
                    continue;
                Job job;
                job.run.info = &infos.back();
                job.run.fillAll = fillAll;
                job.run.method = options.method == "continuous" ? Method::Continuous : Method::Sliced;
                // A budget from the command line holds for all classes; otherwise the class
                // decides.
                job.run.budget = options.budgetGiven ? options.budget : defaultBudget(*c, fillAll);
                job.run.dataFolder = options.populationFolder;
                job.run.start = start == "on";
                job.run.tuning = options.tuning == "off" ? tuningOff : options.tuning == "all" ? tuningAll : tuningOn;
                if (!options.svgFolder.empty())
                    job.run.svgPath = options.svgFolder + "/" + programme.id + "-start-" + start + ".svg";
                if (!options.statisticsFolder.empty())
                    job.run.statisticsPath = options.statisticsFolder + "/" + programme.id + "-start-" + start + ".txt";
                jobs.push_back(job);
                entries.push_back({c, programme});
            }
        }
    }
    // A start alone on each programme: the annealing or the slot plan.
    if (options.annealCheck > 0.0 || options.slotCheck > 0.0) {
        // If both checks are asked for, the annealing is the one done. They run in this process
        // one after the other, so --jobs has no effect on them.
        const bool annealing = options.annealCheck > 0.0;
        for (const Job& job : jobs) {
            // A programme with two jobs would be laid out twice; taking the one with the start
            // does it once.
            if (!job.run.start)
                continue;
            const std::string svg = options.svgFolder.empty() ? ""
                                                               : options.svgFolder + "/" + job.run.info->id +
                                                                     (annealing ? "-annealed.svg" : "-slots.svg");
            const std::string outcome = annealing ? checkAnnealed(job.run, svg, options.annealCheck, options.annealMoves)
                                                  : checkSlots(job.run, svg, options.slotCheck);
            std::printf("%-11s %s\n", job.run.info->id, outcome.c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    if (options.zoneCheck) {
        for (const Job& job : jobs) {
            if (!job.run.start)
                continue;
            // The first variant's arrangement with the rooms without doors in
            // the rows, in columns east, in columns west and east, and behind
            // the rows' rooms.
            const std::pair<const char*, startlayout::ZoneEnds> modes[] = {
                {"", startlayout::ZoneEnds::none}, {"-east", startlayout::ZoneEnds::east},
                {"-split", startlayout::ZoneEnds::split}, {"-behind", startlayout::ZoneEnds::behind}};
            for (const auto& [suffix, ends] : modes) {
                const std::string svg = (options.svgFolder.empty() ? options.populationFolder : options.svgFolder) +
                                        "/" + job.run.info->id + "-zones" + suffix + ".svg";
                // Each arrangement is solved here, in turn, and not through runJobs. suffix + 1
                // skips the dash, so "-east" is printed as "east", while the empty suffix of the
                // first mode is printed as "rows". The last argument asks for the conflicting
                // relations for the one programme named by --zone-conflict.
                std::printf("%-11s %-6s %s\n", job.run.info->id, *suffix ? suffix + 1 : "rows",
                            checkZones(job.run, svg, ends, options.zoneConflict == job.run.info->id).c_str());
                std::fflush(stdout);
            }
        }
        return 0;
    }
    std::printf("kovra_bench %s: %zu programmes' runs, \"Fill All\" %s, %d at a time\n", now().c_str(), jobs.size(),
                fillAll ? "on" : "off", options.jobs);
    std::printf("load average before: %s", readWhole("/proc/loadavg").c_str());
    // Solver limits are CPU seconds: on a busy machine a run takes longer on the clock.
    const double longest = options.budgetGiven ? options.budget : fillAll ? 30.0 : 12.0;
    runJobs(jobs, options.jobs, longest, 4.0 * longest);
    // Continuous runs are used for comparing proofs, so they get that table in place of the one
    // per class.
    if (options.method == "continuous")
        return printProofs(jobs, entries.size(), [&](std::size_t i) { return entries[i].programme.id; });

    std::printf("\nprogramme  rooms floors fill  start  screen  from         status      check\n");
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const RunResult& r = jobs[i].result;
        const Programme& p = entries[i].programme;
        std::printf("%-11s %5d %6d %4.2f  %-5s %7s  %-12s %-11s %s\n", p.id.c_str(), p.recipe.rooms, p.recipe.floors,
                    p.fill, startName(jobs[i].run), secondsOrNever(answerSeconds(r, fillAll)).c_str(),
                    r.firstFrom.empty() ? "-" : r.firstFrom.c_str(), r.status.c_str(), outcome(r).c_str());
    }
    std::printf("\nper class (seconds to the first layout on the screen: the build's wall time and the solver's CPU time%s)\n"
                "%-8s %-7s %-5s %3s %7s %6s %6s %14s %9s %7s %7s %10s %10s %10s\n",
                fillAll ? ", or to the proof that there is none" : "", "class", "kind", "start", "n", "layouts",
                "pass", "FAIL", "within target", "over/none", "median", "worst", "planted:no", "planted:inf",
                "brief:inf");
    int failures = 0;
    // One row for each class, kind and start that has runs. The kind "all" covers the runs of the
    // other two, so a run appears in two rows of its class.
    for (const ProgrammeClass* c : classes)
        for (const char* kind : {"all", "planted", "brief"})
            for (const char* start : {"on", "off"}) {
                const ClassTargets targets = targetsOf(*c, fillAll);
                std::vector<double> times;
                int layouts = 0, pass = 0, fail = 0, within = 0, over = 0, plantedNone = 0, plantedInfeasible = 0;
                // Briefs proven to have no layout: no start can give them one.
                int briefInfeasible = 0;
                for (std::size_t i = 0; i < jobs.size(); ++i) {
                    const Programme& p = entries[i].programme;
                    const bool planted = p.recipe.kind == ProgrammeKind::Planted;
                    // startName can also give "part", which matches neither "on" nor "off"; a run
                    // with that name would appear in no row.
                    if (entries[i].programmeClass != c || std::string(startName(jobs[i].run)) != start ||
                        (std::string(kind) == "planted" && !planted) || (std::string(kind) == "brief" && planted))
                        continue;
                    const RunResult& r = jobs[i].result;
                    const double t = answerSeconds(r, fillAll);
                    // Runs without an answer stay in as infinity. Leaving them out would make the
                    // median and the worst look better the more runs failed.
                    times.push_back(t);
                    layouts += r.solutions > 0 ? 1 : 0;
                    pass += r.check == "pass" ? 1 : 0;
                    // A layout that breaks a rule and a run that ended in an error both count as
                    // failures. A run that merely found nothing in time does not; it shows under
                    // over/none.
                    fail += r.check == "FAIL" || !r.error.empty() ? 1 : 0;
                    within += t <= targets.within ? 1 : 0;
                    // With a limit on the worst, runs above it are counted, which includes those
                    // without an answer, as infinity exceeds every limit. Without one, just the
                    // runs without an answer are counted.
                    over += targets.worst > 0.0 ? (t > targets.worst ? 1 : 0) : (std::isinf(t) ? 1 : 0);
                    plantedNone += planted && r.solutions == 0 ? 1 : 0;
                    // With "Fill All" on a planted layout's free space must be filled: not known feasible.
                    plantedInfeasible += planted && !fillAll && r.status == "infeasible" ? 1 : 0;
                    briefInfeasible += !planted && r.status == "infeasible" ? 1 : 0;
                }
                if (times.empty())
                    continue;
                // Taken from the "all" row alone; adding the rows of the two kinds would count the
                // same runs twice.
                failures += std::string(kind) == "all" ? fail + plantedInfeasible : 0;
                std::sort(times.begin(), times.end());
                // The middle value, or the mean of the middle two for an even number. Infinity
                // carries through: the times 0.1, 0.2, 0.4 and never give a median of 0.30 and a
                // worst of never, and with never in third place the median is never as well.
                const double median = times.size() % 2 == 1 ? times[times.size() / 2]
                                                            : 0.5 * (times[times.size() / 2 - 1] + times[times.size() / 2]);
                char share[32];
                std::snprintf(share, sizeof share, "%d/%zu %3.0f%%", within, times.size(),
                              100.0 * within / static_cast<double>(times.size()));
                std::printf("%-8s %-7s %-5s %3zu %7d %6d %6d %14s %9d %7s %7s %10d %10d %10d\n", c->id, kind, start,
                            times.size(), layouts, pass, fail, share, over, secondsOrNever(median).c_str(),
                            secondsOrNever(times.back()).c_str(), plantedNone, plantedInfeasible, briefInfeasible);
            }
    std::printf("\ntargets: %s\n",
                fillAll ? "a layout or a proof within 30 s for at least 90 % (up to 16 rooms)"
                        : "6-12 rooms: within 0.25 s for at least 95 %, none over 1 s; 16-24: within 2 s for at "
                          "least 95 %, none without a layout in 10 s; 30-40: within 10 s for at least 90 %");
    std::printf("load average after: %s", readWhole("/proc/loadavg").c_str());
    return failures == 0 ? 0 : 1;
}

// Chooses what the program does. The modes are tested in turn and the first one asked for runs
// alone, so with --list and --generate together the files are not written. Without any of them the
// benchmark itself runs. The value returned is the program's exit code: 0 for success, 1 when
// something checked or written failed. Combinations of options that a mode cannot take are thrown
// and end in exit code 2.
int run(const Options& options)
{
    // Made before any run: a folder that is not there would fail every run
    // only after its solve, each reported as an error.
    makeFolder(options.statisticsFolder);
    if (options.population > 0)
        return runPopulation(options);
    if (options.list) {
        for (std::size_t i = 0; i < cases().size(); ++i)
            std::printf("%zu  %-9s %-20s %s\n", i + 1, cases()[i].id, cases()[i].file, cases()[i].what);
        return 0;
    }
    if (!options.generateFolder.empty()) {
        for (const std::string& path : writeCaseFiles(options.generateFolder))
            std::printf("wrote %s\n", path.c_str());
        return 0;
    }
    if (options.exportRow)
        return runExportBench(options.exportRepeats, options.exportFolder);
    if (options.checkSaved) {
        if (options.fill == "both")
            throw std::invalid_argument("--check-saved needs --fill off or --fill on");
        int failures = 0;
        for (const CaseInfo& info : chosenCases(options)) {
            const std::vector<int> modes = modesToRun(options, info);
            RunConfig run;
            run.info = &info;
            // A case that the model asked for does not fit is still checked, with mode 0, instead
            // of being passed over.
            run.mode = modes.empty() ? 0 : modes.front();
            run.fillAll = options.fill == "on";
            run.dataFolder = options.dataFolder;
            const std::vector<std::string> violations = checkSavedLayout(run);
            std::printf("%s: %s\n", info.id, violations.empty() ? "pass" : "FAIL");
            for (const std::string& violation : violations)
                std::printf("  %s\n", violation.c_str());
            failures += violations.empty() ? 0 : 1;
        }
        return failures == 0 ? 0 : 1;
    }
    if (!options.solvedFolder.empty()) {
        if (options.fill == "both")
            throw std::invalid_argument("--save-solved needs --fill off or --fill on");
        if (options.model == "all")
            throw std::invalid_argument("--save-solved needs one model: start, fixed, assignment or integer");
        if (options.start == "both" || options.start == "all")
            throw std::invalid_argument("--save-solved needs one start: on, partial or off");
        if (options.tuning == "both")
            throw std::invalid_argument("--save-solved needs one tuning: on, all or off");
        int failures = 0;
        const std::vector<CaseInfo> chosen = chosenCases(options);
        for (const CaseInfo& info : chosen) {
            // The model "Start" builds unless --model asks for another: rooms
            // on any floor need the floor-assignment model.
            const std::vector<int> modes = modesToRun(options, info);
            // Counted as a failure, and the remaining cases are still solved and saved.
            if (modes.empty()) {
                std::fprintf(stderr, "kovra_bench: %s: the %s model does not apply to this case\n", info.id,
                             options.model.c_str());
                ++failures;
                continue;
            }
            RunConfig run;
            run.info = &info;
            run.mode = modes.front();
            run.fillAll = options.fill == "on";
            run.method = Method::Continuous;
            run.budget = options.budget;
            run.dataFolder = options.dataFolder;
            run.start = options.start != "off";
            // Three words on two flags: "on" sets both, "partial" sets start alone, and "off" sets
            // neither. startName turns them back into words for the tables.
            run.completeStart = options.start == "on";
            run.tuning = options.tuning == "off" ? tuningOff : options.tuning == "all" ? tuningAll : tuningOn;
            // The layout is saved under the case's own file name, so the folder can afterwards be
            // given as --data, for instance to --check-saved.
            const std::string path = options.solvedFolder + "/" + info.file;
            const std::string failure = saveSolvedCase(run, path);
            if (failure.empty()) {
                std::printf("wrote %s\n", path.c_str());
            } else {
                std::fprintf(stderr, "kovra_bench: %s\n", failure.c_str());
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    }
    if (!options.cipPath.empty()) {
        if ((options.caseId.empty() && options.projectFile.empty()) || options.fill == "both")
            throw std::invalid_argument("--write-cip needs --case (or --project) and --fill off or --fill on");
        const std::vector<CaseInfo> chosen = chosenCases(options);
        RunConfig run;
        run.info = &chosen.front();
        run.fillAll = options.fill == "on";
        run.dataFolder = options.dataFolder;
        // at rather than front, because the list is empty when the model asked for does not apply
        // to the case. The exception then reaches main and ends the program with a message.
        run.mode = modesToRun(options, *run.info).at(0);
        const std::string failure = writeModel(run, options.cipPath);
        if (!failure.empty()) {
            std::fprintf(stderr, "kovra_bench: %s\n", failure.c_str());
            return 1;
        }
        std::printf("wrote %s\n", options.cipPath.c_str());
        return 0;
    }

    std::vector<Job> jobs;
    // The jobs hold pointers to these elements up to the last table and the CSV, so the vector
    // must outlive them and stay unchanged. The comparisons also recognise a case by these
    // addresses.
    const std::vector<CaseInfo> chosen = chosenCases(options);
    // One job for each combination of settings asked for. With the defaults the six cases, one
    // model, two "Fill All" settings, two methods, one tuning and one start give 6 * 2 * 2 = 24
    // runs, which at 30 s each take about 12 minutes one at a time.
    for (const CaseInfo& info : chosen) {
        for (const int mode : modesToRun(options, info)) {
            for (const bool fillAll : {false, true}) {
                if ((fillAll && options.fill == "off") || (!fillAll && options.fill == "on"))
                    continue;
                for (const Method method : {Method::Sliced, Method::Continuous}) {
                    if ((method == Method::Sliced && options.method == "continuous") ||
                        (method == Method::Continuous && options.method == "sliced"))
                        continue;
                    // With both, the two runs of a pair go one after the other,
                    // under the same load as far as the machine allows.
                    for (const int tuning : {tuningOn, tuningAll, tuningOff}) {
                        // A single word selects the tuning of that name. "both" stands for "all"
                        // and "off", so the third setting is left out there.
                        if (tuningName(tuning) != options.tuning &&
                            !(options.tuning == "both" && tuning != tuningOn))
                            continue;
                        for (const std::string start : {"on", "partial", "off"}) {
                            // "both" means on and off; the partial start comes with "partial" or
                            // "all".
                            const bool wanted = options.start == start || options.start == "all" ||
                                                (options.start == "both" && start != "partial");
                            if (!wanted)
                                continue;
                            Job job;
                            job.run.info = &info;
                            job.run.fillAll = fillAll;
                            job.run.method = method;
                            job.run.budget = options.budget;
                            job.run.dataFolder = options.dataFolder;
                            job.run.tuning = tuning;
                            job.run.mode = mode;
                            job.run.start = start != "off";
                            job.run.completeStart = start == "on";
                            job.run.sliceEndsAtLayout = !options.wholeSlices;
                            // Each setting that the loops vary appears in the file name, so no two
                            // runs write to the same file. The usual tuning and start are left out
                            // of the name to keep it short; a further loop would need its own part
                            // here.
                            if (!options.statisticsFolder.empty())
                                job.run.statisticsPath = options.statisticsFolder + "/" + info.id + "-" +
                                                         modelName(mode) + "-fill-" + (fillAll ? "on" : "off") +
                                                         "-" + methodName(method) + (tuning == tuningOn ? "" : std::string("-tuning-") + tuningName(tuning)) +
                                                         (start == "on" ? "" : "-start-" + start) + ".txt";
                            jobs.push_back(job);
                        }
                    }
                }
            }
        }
    }
    // Taken once before the runs, so the printed heading and all rows of the CSV carry the same
    // start time, which can serve to tell benchmarks apart when files are joined.
    const std::string date = now();
    const std::string csvPath = options.csvPath.empty() ? besideProgram("bench-results.csv") : options.csvPath;
    std::printf("kovra_bench %s: %zu runs, %g s each, %d at a time, tuning %s\n", date.c_str(), jobs.size(),
                options.budget, options.jobs, options.tuning.c_str());
    // Other work on the machine distorts the timings: say how busy it was.
    std::printf("load average before: %s", readWhole("/proc/loadavg").c_str());
    const auto started = std::chrono::steady_clock::now();
    runJobs(jobs, options.jobs, options.budget);
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The tables come before the CSV, so that the results are already on the screen if the file
    // cannot be written and writeCsv throws.
    printTable(jobs, options.budget);
    printScreenTable(jobs);
    printComparison(jobs, options.budget);
    printTuningComparison(jobs, options.budget);
    printModels(jobs);
    printProblems(jobs);
    writeCsv(csvPath, jobs, options.budget, date);
    std::printf("\n%zu runs in %.1f min; load average after: %s", jobs.size(), total / 60.0,
                readWhole("/proc/loadavg").c_str());
    std::printf("CSV: %s\n", csvPath.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Both the reading of the options and the work are inside the try, so a wrong option and a
        // failed mode are reported in the same way. Exit code 2 sets these apart from the 1 with
        // which run reports failed checks.
        return run(parseOptions(argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kovra_bench: %s\n", e.what());
        return 2;
    }
}
