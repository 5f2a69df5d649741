#include "app/startup.h"

int main(int argc, char** argv) {
    return vorandel::runApplication(argc, argv);
}
