/* A host built with nothing but pkg-config's flags for vidiv: it loads the module by the path
 * that pkg-config names, logs one record into pkgconfig.log of the current directory with the
 * message alone, and destroys its logger.
 * usage: pkgconfig_host MODULE; exits 0 when every call succeeded. */
#include <vqlog/vqlog_host.h>

#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    void* library;
    const ModuleInfo* module;
    ObjCreateArgs create = {0, {0}, 0};
    ValueAssign file = {u"file", u"pkgconfig.log"};
    ValueAssign format = {u"format", u"$M"};
    int failures = 0;

    if (argc != 2 || (library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL)) == NULL) {
        fprintf(stderr, "pkgconfig_host: cannot load the module: %s\n", argc == 2 ? dlerror() : "");
        return 2;
    }
    module = (const ModuleInfo*)dlsym(library, "vqmoduleinfo");
    if (module == NULL || module->tag != VQ_MODULE_TAG || module->version != VQ_MODULE_VERSION ||
        !module->entry(0, CALL_OBJ_CREATE, &create, 0)) {
        fprintf(stderr, "pkgconfig_host: no logger from %s\n", argv[1]);
        return 2;
    }
    failures += module->entry(create.handle, CALL_OBJ_SET, &file, 0) != 1;
    failures += module->entry(create.handle, CALL_OBJ_SET, &format, 0) != 1;
    failures += VQLOG_LOG(module, create.handle, VQLOG_LEVEL_INFO, u"built with %i flags", 2) != 1;
    failures += module->entry(0, CALL_OBJ_DESTROY, &create.handle, 0) != 1;
    dlclose(library);
    return failures == 0 ? 0 : 1;
}
