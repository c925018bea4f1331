#include "ToolOutput.h"

#include <cstdio>

#include "platform/TextEncoding.h"

std::string TerminalMessage(const std::string& text)
{
    return platform::Cp1252ToUtf8(platform::EscapeControlCharacters(text, true));
}

void PrintMessage(const std::string& text)
{
    std::fprintf(stderr, "coursetool: %s\n", TerminalMessage(text).c_str());
}
