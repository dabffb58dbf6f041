/* A host that has nothing but the module's boundary: it loads HOST_LIBRARY by its path first
 * when given (as a host that has linked its own host library), then MODULE, and makes the module
 * send two reports to whichever host library it links: an unknown property and an unknown call
 * code on a logger. Whether they arrive, and how they read, is the host library's to show.
 * usage: module_probe MODULE [HOST_LIBRARY]; exits 0 when the module answered as it should. */
#include <vqlog/vqlog_library.h>

#include <stdio.h>

int main(int argc, char** argv) {
    void* host = NULL;
    void* library;
    const ModuleInfo* module;
    ObjCreateArgs create = {0, {0}, 0};
    ValueAssign assignment = {u"colour", u"1"};
    int failures = 0;

    if (argc > 2 && (host = vqlog_library_open(argv[2])) == NULL) {
        fprintf(stderr, "module_probe: cannot load %s\n", argv[2]);
        return 2;
    }
    library = vqlog_library_open(argv[1]);
    module =
        library != NULL ? (const ModuleInfo*)vqlog_library_symbol(library, "vqmoduleinfo") : NULL;
    if (module == NULL || !module->entry(0, CALL_OBJ_CREATE, &create, 0)) {
        fprintf(stderr, "module_probe: no logger from %s\n", argv[1]);
        return 2;
    }
    failures += module->entry(create.handle, CALL_OBJ_SET, &assignment, 0) != 0;
    failures += module->entry(create.handle, CALL_LOG + 0x0F, NULL, 0) != 0;
    failures += module->entry(0, CALL_OBJ_DESTROY, &create.handle, 0) != 1;
    vqlog_library_close(library);
    if (host != NULL) {
        vqlog_library_close(host);
    }
    return failures == 0 ? 0 : 1;
}
