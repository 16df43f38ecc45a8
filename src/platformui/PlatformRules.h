#pragma once

// Naming rules of the platform dialogs, kept apart from the windows so that
// they are tested headless.

#include <string>

// The text after the last point of a platform file name; the whole name when
// it has no point. Compared case-sensitively by the callers.
std::string lastExtension(const std::string& name);
// A file that "Open Project" loads: its last extension is exactly "xsp".
bool isProjectFileName(const std::string& name);
// A file that a requirement set imports: its last extension is exactly "csv".
bool isRequirementFileName(const std::string& name);
// The name up to, not including, its first point; the whole name without one.
std::string nameBeforeFirstPoint(const std::string& name);
// Why a file name made from a project's or set's name cannot be stored on
// the platform, or "" when it can: the platform's own rules, and no leading
// point (".." and hidden names). Project names are free text and come
// verbatim from project files.
std::string savedNameProblem(const std::string& name);

// A platform name as the tree shows it, so that two names that look alike
// can be told apart: bytes that are no UTF-8 as "\xNN", and characters that
// show nothing or turn the text around (controls, zero-width and joiners,
// direction marks and overrides, the soft hyphen, the byte-order mark) as
// "<U+XXXX>", as are Cyrillic and Greek letters in a word that also holds
// Latin ones, where they pass for Latin letters. Other names are unchanged.
std::string displayName(const std::string& name);
// displayName in quotes, for notices about names that may be endless: cut
// after 60 characters, the whole name's length in bytes said after it.
std::string shortDisplayName(const std::string& name);

// What the progress window of a platform command says: "12 MB of 30 MB" or
// "12 MB" when the total is unknown.
std::string transferText(long long done, long long total);
// "243 folders read".
std::string listingText(int listings);
// The share done in percent, 0 to 100; -1 when the total is unknown.
int transferPercent(long long done, long long total);

// When a command's progress window shows and is updated: not for commands
// that end within showAfter (no flicker), then at most every interval, as
// the client reports far more often than anyone reads.
class ProgressPace {
public:
    static constexpr double showAfter = 0.4; // seconds
    static constexpr double interval = 0.1;  // seconds

    // Given the seconds since the command started: whether to update now.
    bool due(double elapsed);

private:
    double last = -1;
};

// The notice of a failed download: the dialogs' own words, then the reason.
std::string failureText(const std::string& reason);
// The question before an overwrite whose old copy is no longer the one that
// was opened (change says how: cKovraClient::heldCopyChange).
std::string changedCopyQuestion(const std::string& change);
