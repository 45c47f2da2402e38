// SPDX-License-Identifier: GPL-3.0-or-later
/* Loads libSabrel.so the way an engine built by a C compiler would: by name, through dlsym, with
 * no C++ runtime of its own. Checks the mailbox, the text slots and the log channel without a
 * display or an application object. Usage: sabrel_c_test [path of libSabrel.so] */
#include "bridge/Sabrel.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Resolves the library's exports into one table of function pointers, then runs the checks one
// after another on the main thread. A last round sets a writer thread against the main thread on
// each of the three slots. A failed check is counted here and the run goes on, so one run reports
// several failures; a library that cannot be loaded, a missing export or a thread that cannot
// start ends it at once. The slots and the handler outlive a single check, so checks empty or
// replace them before relying on them.
static int failures = 0;

// Evaluates the condition once, so calls that empty a slot can stand inside it. The counter is a
// plain int: use this on the main thread only, not in writer(). The do-while makes it one
// statement, even after an if without braces.
#define CHECK(cond)                                                                      \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);    \
            ++failures;                                                                  \
        }                                                                                \
    } while (0)

// dlsym returns bare addresses and the casts in loadLibrary are not checked, so each signature and
// calling convention here must match its export exactly.
typedef void(SABREL_STDCALL* InitDllAppFn)(void*, const char*);
typedef int32_t(SABREL_STDCALL* PostFn)(const int32_t*);
typedef int32_t(SABREL_CDECL* TakeFn)(void);
typedef int32_t(SABREL_STDCALL* GetStatusFn)(int32_t*);
typedef void(SABREL_STDCALL* SetTextFn)(const char*, const char*);
typedef void(SABREL_STDCALL* TextInFn)(char*, char*);
typedef int32_t(SABREL_STDCALL* OutMessageFn)(const char*);
typedef int32_t(SABREL_CDECL* OutMessage1Fn)(const char*, ...);
typedef void (*SetLogHandlerFn)(SabrelLogHandler, void*);
typedef int32_t(SABREL_STDCALL* AskFn)(const char*, const char*);
typedef int32_t(SABREL_STDCALL* TextOutFn)(const char*);
typedef void(SABREL_STDCALL* StatusFn)(const char*, const char*);
typedef int32_t(SABREL_STDCALL* FileDialogFn)(char*, const char*, int32_t*);

static struct {
    InitDllAppFn initDllApp;
    PostFn windowMessageOut;
    TakeFn windowMessageIn;
    PostFn setKelvorMessage;
    TakeFn getKelvorMessage;
    PostFn setKelvorStatus;
    GetStatusFn getKelvorStatus;
    SetTextFn setKelvorText;
    TextInFn windowTextIn;
    OutMessageFn outMessage;
    OutMessage1Fn outMessage1;
    SetLogHandlerFn setLogHandler;
    // These two exports are variables, not functions: the table holds their addresses, and one
    // more dereference gives the current value.
    void** statusMessageForm;
    void** kelvorMessageBox;
    AskFn showMessage;
    TextOutFn windowTextOut;
    StatusFn showStatusMessage;
    FileDialogFn openFileDialog;
    FileDialogFn saveFileDialog;
} api;

static void* library;

static void* need(const char* name)
{
    // Ends the program on a missing name, so after loadLibrary every entry of the table can be
    // used without a null check.
    void* symbol = dlsym(library, name);
    if (!symbol) {
        fprintf(stderr, "export %s is missing: %s\n", name, dlerror());
        exit(1);
    }
    return symbol;
}

static void loadLibrary(const char* path)
{
    // RTLD_NOW binds all undefined functions at once, so an unresolved one fails here rather than
    // in the middle of a check. RTLD_LOCAL keeps the library's symbols out of the global lookup.
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
        exit(1);
    }
    api.initDllApp = (InitDllAppFn)need("InitDllApp");
    api.windowMessageOut = (PostFn)need("WindowMessageOut");
    api.windowMessageIn = (TakeFn)need("WindowMessageIn");
    api.setKelvorMessage = (PostFn)need("SetKelvorMessage");
    api.getKelvorMessage = (TakeFn)need("GetKelvorMessage");
    api.setKelvorStatus = (PostFn)need("SetKelvorStatus");
    api.getKelvorStatus = (GetStatusFn)need("GetKelvorStatus");
    api.setKelvorText = (SetTextFn)need("SetKelvorText");
    api.windowTextIn = (TextInFn)need("WindowTextIn");
    api.outMessage = (OutMessageFn)need("OutMessage");
    api.outMessage1 = (OutMessage1Fn)need("_OutMessage1");
    api.setLogHandler = (SetLogHandlerFn)need("SabrelSetLogHandler");
    api.statusMessageForm = (void**)need("_StatusMessageForm");
    api.kelvorMessageBox = (void**)need("_KelvorMessageBox");
    api.showMessage = (AskFn)need("ShowMessage");
    api.windowTextOut = (TextOutFn)need("WindowTextOut");
    api.showStatusMessage = (StatusFn)need("ShowStatusMessage");
    api.openFileDialog = (FileDialogFn)need("InvokeOpenFileDialogBox");
    api.saveFileDialog = (FileDialogFn)need("InvokeSaveFileDialogBox");
}

/* The slots are process-wide: every check starts from empty ones. */
static void drainSlots(void)
{
    int32_t status = 0;
    while (api.windowMessageIn() != 0) {
    }
    while (api.getKelvorMessage() != 0) {
    }
    // The loop tests the value and not the result, because the call returns 1 even when the slot
    // is empty.
    do {
        api.getKelvorStatus(&status);
    } while (status != 0);
}

/* ---- log lines caught by the handler ---- */

static struct {
    int count;
    size_t length;
    char line[4096];
    void* context;
} caught;

static void catchLine(const char* line, void* context)
{
    ++caught.count;
    // Measured on the full line, before the copy below cuts it to the size of caught.line.
    caught.length = strlen(line);
    snprintf(caught.line, sizeof caught.line, "%s", line);
    caught.context = context;
}

static void resetCaught(void)
{
    memset(&caught, 0, sizeof caught);
}

/* ---- checks ---- */

static void checkCommandSlot(void)
{
    const int32_t code = 14;
    drainSlots();
    // Posting returns the value posted; the first take returns it too and leaves the slot empty
    // for the second.
    CHECK(api.windowMessageOut(&code) == 14);
    CHECK(api.windowMessageIn() == 14);
    CHECK(api.windowMessageIn() == 0);
}

static void checkEngineMessageSlot(void)
{
    const int32_t first = 31, second = 32;
    drainSlots();
    CHECK(api.getKelvorMessage() == 0);
    CHECK(api.setKelvorMessage(&first) == 31);
    CHECK(api.setKelvorMessage(&second) == 32);
    // The slot holds one value and is no queue: 32 replaced 31, which is never seen.
    CHECK(api.getKelvorMessage() == 32);
    CHECK(api.getKelvorMessage() == 0);
    /* The two directions do not share a slot. */
    CHECK(api.windowMessageIn() == 0);
}

static void checkStatusSlot(void)
{
    const int32_t status = 5;
    // 99 is never posted, so a call that left the variable alone would be caught by the comparison
    // with 0.
    int32_t value = 99;
    drainSlots();
    CHECK(api.getKelvorStatus(&value) == 1);
    CHECK(value == 0);
    CHECK(api.setKelvorStatus(&status) == 1);
    value = 99;
    CHECK(api.getKelvorStatus(&value) == 1);
    CHECK(value == 5);
    CHECK(api.getKelvorStatus(&value) == 1);
    CHECK(value == 0);
}

static void checkTextSlots(void)
{
    // At most 1023 characters survive. The lengths surround that limit: 1023 comes back whole,
    // 1024 and 1500 are both cut to 1023.
    static const struct {
        size_t length;
        size_t kept;
    } cases[] = {{0, 0}, {1, 1}, {1022, 1022}, {1023, 1023}, {1024, 1023}, {1500, 1023}};
    static char text[2000];
    static char buffer1[1100];
    static char buffer2[1100];
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // A repeating alphabet rather than one letter, so that text shifted by a few places fails
        // the memcmp.
        for (size_t k = 0; k < cases[i].length; ++k)
            text[k] = (char)('a' + k % 26);
        text[cases[i].length] = '\0';
        api.setKelvorText(text, "case1.mvi");
        // Overwrites the previous case's result, so stale text cannot pass for a fresh copy.
        memset(buffer1, 'x', sizeof buffer1);
        memset(buffer2, 'x', sizeof buffer2);
        api.windowTextIn(buffer1, buffer2);
        CHECK(strlen(buffer1) == cases[i].kept);
        CHECK(memcmp(buffer1, text, cases[i].kept) == 0);
        CHECK(strcmp(buffer2, "case1.mvi") == 0);
    }

    /* Reading does not clear: a second read gives the same texts. */
    api.setKelvorText("/data/case1.dat", "");
    memset(buffer1, 'x', sizeof buffer1);
    api.windowTextIn(buffer1, buffer2);
    CHECK(strcmp(buffer1, "/data/case1.dat") == 0);
    CHECK(strcmp(buffer2, "") == 0);
    memset(buffer1, 'x', sizeof buffer1);
    memset(buffer2, 'x', sizeof buffer2);
    api.windowTextIn(buffer1, buffer2);
    CHECK(strcmp(buffer1, "/data/case1.dat") == 0);
    CHECK(strcmp(buffer2, "") == 0);

    /* A missing text stores the empty text; a missing buffer is skipped. */
    api.setKelvorText(NULL, "second.mvi");
    api.windowTextIn(buffer1, NULL);
    // The null text replaced the path stored before; it did not leave the old one in place.
    CHECK(strcmp(buffer1, "") == 0);
    api.windowTextIn(NULL, buffer2);
    CHECK(strcmp(buffer2, "second.mvi") == 0);
}

static void checkLogLines(void)
{
    static char longText[3000];
    int marker = 0;

    /* No window has this caption (there are no windows at all here): lines go only to the handler. */
    api.initDllApp(NULL, "no such window");
    resetCaught();
    api.setLogHandler(catchLine, &marker);

    CHECK(api.outMessage1("Movie Frame = %d", 7) == 1);
    CHECK(caught.count == 1);
    CHECK(strcmp(caught.line, "Movie Frame = 7") == 0);
    // The length excludes the terminating null.
    CHECK(caught.length == 15);
    CHECK(caught.context == &marker);

    /* A percent sign in a plain line is text, not a format. */
    CHECK(api.outMessage("Kelvor Calculation is started! 100%") == 1);
    CHECK(caught.count == 2);
    CHECK(strcmp(caught.line, "Kelvor Calculation is started! 100%") == 0);

    // Neither call reaches the handler, so the count stays at 2.
    CHECK(api.outMessage1(NULL) == 0);
    CHECK(api.outMessage1("") == 0);
    CHECK(caught.count == 2);

    memset(longText, 'q', sizeof longText - 1);
    longText[sizeof longText - 1] = '\0';
    // The 2999 letters are cut to fit the format buffer, whose last place goes to the null. The
    // call still returns 1, so the cut is not reported to the caller.
    CHECK(api.outMessage1("%s", longText) == 1);
    CHECK(caught.length == SABREL_FORMAT_BUFFER_SIZE - 1);

    // Removed before returning because the context points to the local marker. The next line then
    // goes nowhere, yet still returns 1, and the count stays at the 3 lines caught so far.
    api.setLogHandler(NULL, NULL);
    CHECK(api.outMessage("nobody hears this") == 1);
    CHECK(caught.count == 3);
}

static void checkExportedVariables(void)
{
    CHECK(*api.statusMessageForm == NULL);
    CHECK(*api.kelvorMessageBox == NULL);
}

/* ---- the engine's dialogs without a display: answered at once, nothing written ---- */

static void checkDialogsWithoutDisplay(void)
{
    char fileName[SABREL_FILE_NAME_SIZE];
    const FileDialogFn dialogs[] = {api.openFileDialog, api.saveFileDialog};
    api.initDllApp(NULL, "no such window");
    resetCaught();
    api.setLogHandler(catchLine, NULL);

    CHECK(api.showMessage("Continue the calculation?", "Kelvor Message") == 0);
    CHECK(api.windowTextOut("Step 3 converged") == 2);
    api.showStatusMessage("Cycle 12 of 40", "Kelvor Status");
    // The three calls above leave two lines. The status line comes last and is built as caption,
    // colon and text.
    CHECK(caught.count == 2);
    CHECK(strcmp(caught.line, "Kelvor Status: Cycle 12 of 40") == 0);
    for (size_t i = 0; i < sizeof dialogs / sizeof dialogs[0]; ++i) {
        // Set anew for each dialog, as is the file name, so a change made by the first cannot
        // affect the check of the second.
        int32_t filterIndex = 2;
        strcpy(fileName, "case1.dat");
        CHECK(dialogs[i](fileName, "Model Files (*.dat)|*.dat|All Files (*.*)|*.*", &filterIndex) == 0);
        CHECK(strcmp(fileName, "case1.dat") == 0);
        CHECK(filterIndex == 2);
    }
    CHECK(*api.statusMessageForm == NULL);
    CHECK(*api.kelvorMessageBox == NULL);
    api.setLogHandler(NULL, NULL);
}

/* ---- one slot used by a writer and a reader at the same time ---- */

enum { PostCount = 200000 };

// Gives the three slots one shape, value in and value out, so that writer() and
// checkConcurrentSlot() work for each of them although the status export returns its value through
// a pointer.
typedef struct {
    const char* name;
    void (*post)(int32_t);
    int32_t (*take)(void);
} SlotUse;

static void postCommand(int32_t value) { api.windowMessageOut(&value); }
static int32_t takeCommand(void) { return api.windowMessageIn(); }
static void postEvent(int32_t value) { api.setKelvorMessage(&value); }
static int32_t takeEvent(void) { return api.getKelvorMessage(); }
static void postStatus(int32_t value) { api.setKelvorStatus(&value); }
static int32_t takeStatus(void)
{
    // An empty slot has to read as 0 here, as it does for the other two, because the reader's loop
    // stops on 0.
    int32_t value = 0;
    api.getKelvorStatus(&value);
    return value;
}

static atomic_int writerDone;

static void* writer(void* argument)
{
    const SlotUse* use = (const SlotUse*)argument;
    // Starts at 1 because 0 means an empty slot. Rising values let the reader detect repeats and
    // reordering by comparing neighbours.
    for (int32_t v = 1; v <= PostCount; ++v)
        use->post(v);
    // Set only after the last post, so a reader that sees 1 knows no further value will follow.
    atomic_store(&writerDone, 1);
    return NULL;
}

static void checkConcurrentSlot(const SlotUse* use)
{
    pthread_t thread;
    int32_t last = 0;
    long taken = 0;
    int outOfOrder = 0;
    int outOfRange = 0;

    drainSlots();
    // Still 1 from the slot checked before. It is cleared before the thread starts, or the reader
    // could stop too early.
    atomic_store(&writerDone, 0);
    if (pthread_create(&thread, NULL, writer, (void*)use) != 0) {
        fprintf(stderr, "cannot start the writer thread\n");
        exit(1);
    }
    for (;;) {
        /* Read the flag first: once it is set, one more drain sees everything the writer wrote. */
        const int done = atomic_load(&writerDone);
        int32_t v;
        // A 0 only means empty for now; the outer loop keeps polling until the writer is done.
        while ((v = use->take()) != 0) {
            ++taken;
            if (v < 1 || v > PostCount)
                ++outOfRange;
            // Gaps are allowed, since the writer may overwrite a value before it is taken: 5, 9,
            // 12 passes, while 9, 9 or 9, 5 is counted.
            if (v <= last)
                ++outOfOrder; /* also catches a value returned twice */
            last = v;
        }
        if (done)
            break;
    }
    pthread_join(thread, NULL);

    if (outOfOrder || outOfRange)
        fprintf(stderr, "%s slot: %d values out of order, %d never written\n", use->name, outOfOrder, outOfRange);
    CHECK(outOfOrder == 0);
    CHECK(outOfRange == 0);
    /* Nothing overwrites the last value, so it must have been taken. */
    CHECK(last == PostCount);
    // The number taken depends on timing: from 1, if only the final value was seen, up to 200000,
    // if none was overwritten.
    CHECK(taken >= 1 && taken <= PostCount);
    CHECK(use->take() == 0);
}

int main(int argc, char** argv)
{
    // Static, so the entry handed to the writer thread stays valid for as long as that thread
    // runs.
    static const SlotUse slots[] = {
        {"command", postCommand, takeCommand},
        {"engine-message", postEvent, takeEvent},
        {"engine-status", postStatus, takeStatus},
    };
    const char* path = argc > 1 ? argv[1] : SABREL_LIBRARY_PATH;
    loadLibrary(path);

    checkCommandSlot();
    checkEngineMessageSlot();
    checkStatusSlot();
    checkTextSlots();
    checkLogLines();
    checkExportedVariables();
    checkDialogsWithoutDisplay();
    for (size_t i = 0; i < sizeof slots / sizeof slots[0]; ++i)
        checkConcurrentSlot(&slots[i]);

    // The exit status is 1 for any number of failures, so a large count cannot wrap round to 0.
    if (failures) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    printf("all Sabrel checks passed\n");
    return 0;
}
