// The edition of this program. The authoring side of the system (saving pages and courses,
// inserting and editing objects, the HTML export commands) is built, but this constant keeps
// every command and branch that reaches it switched off: this program plays courses and never
// changes them.
#pragma once

constexpr bool kEditionFlag = false;
