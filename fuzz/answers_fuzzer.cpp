// Answers files of any text, as lvsetup run --answers reads them: either
// the answers, each well formed, or a message that names the line at fault
// in one readable line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/answers.h"
#include "support/messages.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto answers = machine::parse_answers(text, "answers.ini");
    if (!answers) {
        fuzz::require_one_readable_line(answers.error().message, "answers.ini", fuzz::line_count(text));
        return 0;
    }
    for (const auto& answer : answers->answers) {
        require(answer.occurrence >= 0 && answers->find(answer.key, answer.occurrence) != nullptr,
                "every answer is found by its key");
        machine::ResultTarget target;
        if (!answer.result.empty()) require(machine::parse_result(answer.result, target), "a result names a button");
        for (const auto& action : answer.actions)
            if (action.kind == machine::AnswerAction::Kind::disk)
                require(action.drive >= 'A' && action.drive <= 'Z' && action.value >= 0, "a disk answer names a drive");
    }
    return 0;
}
