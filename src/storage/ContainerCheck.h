// A full check of a course container: header, both tables, every chain and the directory. Used
// by the course tool and the fuzz harness; the player itself checks only what it reads.
#pragma once

#include <string>
#include <vector>

// Every finding in a container, one line each; none when it is sound.
std::vector<std::string> CheckCourseContainer(const std::string& path);
