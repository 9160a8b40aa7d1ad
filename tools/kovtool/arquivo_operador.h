// The file arguments of kovtool.  Like every path of the system they go
// through the run-time's path layer, so "\kovra\log\LOG_0315.dat" and
// "../log/LOG_0315.dat" work.  An operator also pastes the Linux path that
// `ls` shows ("/srv/drive/kovra/log/LOG_0315.dat"), which the layer would
// take under the drive root a second time; so an argument that names an
// existing file (or directory) as given is read as given.
#pragma once
#include <string>

// The spelling to hand to the path layer for the argument `arg` of the
// command `comando` ("log dump").  When `arg` names an existing file as
// given and the layer would name another, a spelling that the layer maps
// to the file as given, and one line on standard error saying which file is
// read; otherwise `arg` itself.
std::string ArquivoOperador(const char* comando, const char* arg);
