/*
 * Asks for a file name through the installed answer hook or, without one, through the backend. The
 * filter and default-extension strings are stored as given and parsed afresh on each request.
 */
#include "quenlix/framework/controls/OpenDialog.h"

#include "quenlix/framework/backend/Backend.h"

namespace quenlix {

namespace {
TOpenDialog::TAnswerHook& AnswerHook() {
    static TOpenDialog::TAnswerHook hook;
    return hook;
}

// Keeps empty parts, so that names and patterns stay paired in ParseFilter; an empty text gives
// one empty part.
std::vector<std::string> Split(const std::string& Text, char Separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = Text.find(Separator, start);
        parts.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Trim(const std::string& Text) {
    const size_t first = Text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}
}  // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

std::vector<TFilterEntry> TOpenDialog::ParseFilter(const std::string& Filter) {
    std::vector<TFilterEntry> entries;
    if (Filter.empty()) return entries;
    const std::vector<std::string> parts = Split(Filter, '|');
    // Takes parts in pairs and drops an unpaired last one: "Text|*.txt; *.log|All" gives one
    // entry, Text, with the patterns *.txt and *.log.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry entry{parts[i], {}};
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (std::string p = Trim(pattern); !p.empty()) entry.Patterns.push_back(p);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<TFilterEntry> TOpenDialog::FilterEntries() const { return ParseFilter(FFilter); }

std::string TOpenDialog::DefaultExtension() const {
    // Strips only leading stars and dots: "*.tar.gz" gives "tar.gz", and "*." gives an empty
    // string.
    const size_t start = FDefaultExt.find_first_not_of("*.");
    return start == std::string::npos ? std::string() : FDefaultExt.substr(start);
}

bool TOpenDialog::Execute() {
    if (AnswerHook()) {
        std::optional<std::string> answer = AnswerHook()(*this);
        // An empty optional counts as cancelling, and the file name keeps its former value.
        if (!answer) return false;
        FFileName = *answer;
        return true;
    }
    return Backend().ExecuteOpenDialog(*this);
}

TOpenDialog::TAnswerHook TOpenDialog::SetAnswerHook(TAnswerHook Hook) {
    TAnswerHook previous = std::move(AnswerHook());
    AnswerHook() = std::move(Hook);
    return previous;
}

}  // namespace quenlix
