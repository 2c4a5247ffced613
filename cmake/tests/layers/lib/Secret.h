#pragma once
// The library's own: reachable from its sources only.

int secret();
