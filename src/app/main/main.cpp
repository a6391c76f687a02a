#include "StartUp.h"
#include "ZantorApplication.h"

int main(int argc, char **argv)
{
    ZantorApplication app(argc, argv);
    return RunZantor(app);
}
