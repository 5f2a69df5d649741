/*
 * Answers help and version first, and otherwise hands over to runApplication.
 */
#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv) {
    if (const auto exitCode = vorandel::answerInformationOptions(argc, argv))
        return *exitCode;
    return vorandel::runApplication(argc, argv);
}
