#include "core/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "core/Helpers.h"

namespace spades {
namespace {

// A value the option's own check refused; carries its message out of CLI11's parse.
struct Refused {
    std::string message;
};

std::vector<std::string> Names(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t comma = std::min(names.find(',', start), names.size());
        if (comma > start) out.push_back(names.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

CommandLine::CommandLine() : app_(std::make_unique<CLI::App>()) {
    app_->set_help_flag();  // each program prints its own usage text
    app_->allow_extras();   // reported in order as unknown options, with our wording
}

CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string& names, std::function<void()> on) {
    app_->add_flag_callback(names, std::move(on));
}

void CommandLine::Value(const std::string& names, Take take, std::string missing) {
    const std::vector<std::string> all = Names(names);
    if (missing.empty() && !all.empty()) missing = all.back() + " needs a value";
    for (const std::string& n : all) missing_[n] = missing;
    app_->add_option_function<std::string>(names,
                                           [take = std::move(take)](const std::string& value) {
                                               if (std::string why = take(value); !why.empty()) throw Refused{why};
                                           })
        ->trigger_on_parse()  // in command-line order, once per occurrence
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
    try {
        app_->parse(reversed);
    } catch (const Refused& r) {
        error = r.message;
        return false;
    } catch (const CLI::ArgumentMismatch& e) {
        // A value option at the end, or written "--name=" with nothing after the sign.
        const std::string what = e.what();
        const auto known = missing_.find(what.substr(0, what.find(':')));
        error = known != missing_.end() ? known->second : what;
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (const std::vector<std::string> extra = app_->remaining(); !extra.empty()) {
        error = "unknown option " + QuotedForMessage(extra.front());
        return false;
    }
    return true;
}

}  // namespace spades
