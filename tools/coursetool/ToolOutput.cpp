/*
 * Makes course text fit for the terminal and keeps a command from writing over its own input.
 */
#include "ToolOutput.h"

#include <cstdio>
#include <filesystem>

#include "platform/TextEncoding.h"

std::string TerminalMessage(const std::string& text)
{
    // Escaping comes first, while each character is still one byte.
    return platform::Cp1252ToUtf8(platform::EscapeControlCharacters(text, true));
}

void PrintMessage(const std::string& text)
{
    std::fprintf(stderr, "coursetool: %s\n", TerminalMessage(text).c_str());
}

bool RefuseOutputOverInput(const std::string& out, std::initializer_list<std::string> inputs)
{
    for (const std::string& input : inputs) {
        std::error_code error;
        // An output that does not exist yet sets the error and yields false, so it is accepted.
        if (std::filesystem::equivalent(out, input, error)) {
            std::fprintf(stderr, "coursetool: %s is what the command reads; it is not written over.\n",
                         TerminalMessage(out).c_str());
            return true;
        }
    }
    return false;
}
