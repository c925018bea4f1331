#pragma once
// How coursetool writes what comes from a course to the terminal.
#include <initializer_list>
#include <string>

// A message of the libraries as the terminal shows it: its control characters written out
// ("\x1B"; line feeds and tabs kept, the messages are laid out with them), so that course text
// in it cannot steer the terminal, and the course's code page turned into UTF-8.
std::string TerminalMessage(const std::string& text);
// "coursetool: " and the message on standard error.
void PrintMessage(const std::string& text);
// True, with the message printed, when OUT names one of the files a command reads (the same
// file by any of its names): writing there would destroy what is being read.
bool RefuseOutputOverInput(const std::string& out, std::initializer_list<std::string> inputs);
