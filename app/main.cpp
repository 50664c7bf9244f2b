/*
 * Runs the program, then shuts the database clients down and returns its exit code.
 */
#include "app/Startup.h"
#include "db/client/ClientShutdown.h"

int main(int argc, char** argv)
{
    const int code = RunProgram(argc, argv);
    db::ShutDownClients();
    return code;
}
