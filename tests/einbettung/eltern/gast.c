/* A host of the parent project: the report of the bundled sample. */
#include <mirelund.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    int rc;
    if (argc != 4) {
        fprintf(stderr, "usage: gast WORK_FILE KEY_TABLE RESULT_FILE\n");
        return 2;
    }
    if (strcmp(Version(), MIRELUND_VERSION) != 0) {
        fprintf(stderr, "Version() is %s, the header says %s\n", Version(), MIRELUND_VERSION);
        return 1;
    }
    rc = Headerdaten(argv[1], argv[2], argv[3], "Eingebettet");
    printf("Headerdaten: %d\n", rc);
    return rc == MIRELUND_OK ? 0 : 1;
}
