// Host-response processing: the host message in MsgResposta is matched to
// its waiting transaction and handed to the handler of its type.  Runs in
// RxHost under MutexGlobal.
#pragma once

void leresp();
