/*
 * Turns option tables into the text of a bash completion script. Options are first filtered down
 * to those a user types exactly as listed, and each is kept as a word with its argument
 * placeholder. script() joins all the words into the list offered for a word that starts with '-'.
 * It also groups the options that take a value by placeholder into case arms on the previous word.
 * After such an option, "COMn" offers the ports the program lists, "FILE" offers file names, and
 * any other placeholder offers nothing.
 */
#include "packaging/completion_script.h"

#include <map>

namespace kv::packaging {
namespace {

// One word to offer and what its value is, when it takes one.
struct Word {
    std::string text;
    // Empty when the option takes no value. "COMn" and "FILE" choose a completion; any other text
    // completes to nothing.
    std::string argument;
};

// Only options a user types as they stand: placeholders such as "--sim-OPTION[=VALUE]"
// and the first-argument switch "\P" are left out.
bool typedAsShown(const std::string& option) {
    if (!option.starts_with("--"))
        return false;
    // The leading "--" passes as two '-'. "--sim-OPTION[=VALUE]" fails at 'O', and any '=' or
    // uppercase letter rejects the option.
    for (const char c : option) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    return true;
}

// The case arm for the options whose values complete alike (ports, files, or nothing).
std::string valueArm(const std::string& options, const std::string& argument) {
    // ':' is the shell's no-op, so the arm returns without replies and the option names below are
    // not offered while a value is typed.
    std::string completion = ":";
    // "$1" is the command bash is completing. Only the first tab-separated field of each line it
    // prints for --list-ports is offered.
    if (argument == "COMn")
        completion = "COMPREPLY=($(compgen -W \"$(\"$1\" --list-ports 2>/dev/null | cut -f1)\" -- "
                     "\"$cur\"))";
    else if (argument == "FILE")
        completion = "compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))";
    // The "return" leaves the function, so a completed value never falls through to the
    // option-name list.
    return "    " + options + ")\n        " + completion + "\n        return ;;\n";
}

std::string script(const std::string& program, const std::vector<Word>& words) {
    std::string function = "_" + program;
    // For example, "kestrovan-devsim" gives the function "_kestrovan_devsim".
    for (char& c : function) {
        if (c == '-')
            c = '_';
    }
    std::string wordList;
    // The map iterates its keys in sorted order: "", then "COMn", then "FILE". Each option lands
    // in exactly one arm.
    std::map<std::string, std::string> optionsByKind; // "COMn", "FILE", "" for the rest
    for (const auto& word : words) {
        wordList += (wordList.empty() ? "" : " ") + word.text;
        if (word.argument.empty())
            continue;
        const std::string kind =
            word.argument == "COMn" || word.argument == "FILE" ? word.argument : "";
        std::string& options = optionsByKind[kind];
        // Bash breaks words at '=', so the word before a value is the option without its '='. The
        // trailing '=' is dropped so the case pattern still matches it.
        options +=
            (options.empty() ? "" : "|") +
            (word.text.ends_with("=") ? word.text.substr(0, word.text.size() - 1) : word.text);
    }
    std::string valueArms;
    for (const auto& [kind, options] : optionsByKind)
        valueArms += valueArm(options, kind);
    return "# bash completion for " + program +
           ", made at build time from the options that\n"
           "# " +
           program + " --help lists.\n" + function +
           "() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
           "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
           "    # \"--option=value\" arrives as three words while '=' breaks words.\n"
           "    if [[ $cur == = ]]; then\n"
           "        cur=\n"
           "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
           "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
           "    fi\n"
           "    COMPREPLY=()\n"
           "    case $prev in\n" +
           valueArms +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           wordList +
           "\" -- \"$cur\"))\n"
           "        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace\n"
           "    fi\n"
           "    return 0\n"
           "}\n"
           "complete -F " +
           function + " " + program + "\n";
}

void addOwnOptions(std::vector<Word>& words, const std::vector<OptionDoc>& options) {
    for (const auto& row : options) {
        if (typedAsShown(row.option))
            words.push_back({row.option, row.argument});
    }
}

} // namespace

std::string kestrovanCompletion(const std::vector<OptionDoc>& options,
                                const std::vector<OptionDoc>& simulatorOptions) {
    std::vector<Word> words;
    addOwnOptions(words, options);
    // "--help" is left out of the simulator's options, as are its placeholders.
    for (const auto& row : simulatorOptions) {
        if (!typedAsShown(row.option) || row.option == "--help")
            continue;
        // The option's two leading dashes are replaced by the simulator prefix. An option that
        // takes a value gets a trailing '=', so the script turns off the space after a single such
        // match.
        std::string text = simulatorOptionPrefix + row.option.substr(2);
        if (!row.argument.empty())
            text += "=";
        words.push_back({text, row.argument});
    }
    return script("kestrovan", words);
}

std::string devsimCompletion(const std::vector<OptionDoc>& options) {
    std::vector<Word> words;
    addOwnOptions(words, options);
    return script("kestrovan-devsim", words);
}

} // namespace kv::packaging
