#pragma once

class CCommandRegistry;
class CVelmApp;

// The program as its main puts it together, shared with the tests that run
// the whole program: the commands each library owns, and the view that
// shows each kind of document.
void RegisterProgramCommands(CCommandRegistry &commands);
void SetProgramViewClasses(CVelmApp &app);
