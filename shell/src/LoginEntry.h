#pragma once
// Opens the login window modal (the splash's last step); returns when it closes.
namespace varello {
struct ProgramState;
void openLoginWindow(ProgramState& state);
} // namespace varello
