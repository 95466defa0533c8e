/* Resource ids of the setup program (KLBSETUP.EXE) and of its language
 * library (DAZEVUV.DLL). The program's code and the resource scripts both
 * include this header, so both sides use the same numbers.
 *
 * Texts marked "multi-part" hold a decimal count n (1 to 10) at their id and
 * their pieces at the n ids that follow, joined with nothing in between.
 * Texts marked "format" are wsprintf formats with the arguments named.
 */
#ifndef LV_RESOURCE_IDS_H
#define LV_RESOURCE_IDS_H

/* ---- The program's own resources ---------------------------------------- */

/* The program's icon, and the class of the main window that shows it. */
#define IDI_INSTALLER               "InstalKV"

/* The program's own string table */
#define IDS_SCRIPT_FILE             1   /* the install script beside the program */
#define IDS_VIEWER_WINDOW_CLASS     2   /* the running viewer's window class */
#define IDS_VIEWER_PROGRAM          3   /* the viewer's program file */
#define IDS_ASSOCIATION_SUFFIX      4   /* after the viewer's path in WIN.INI [Extensions] */
#define IDS_EXTENSIONS_SECTION      5
#define IDS_WRITE_PROGRAM           6   /* opens the read-me document */
#define IDS_DOCUMENT_EXTENSION      7   /* the key in [Extensions] */
#define IDS_PROGRAM_COPY            8   /* the program's name in the temporary directory */
#define IDS_DELETE_KEY_PREFIX       9   /* "DelFiles-" */
#define IDS_INI_KEY_PREFIX          10  /* "INI-" */
#define IDS_STATE_FILE              11  /* the state file in the Windows directory */
#define IDS_MUL_KEY_PREFIX          80  /* "MUL-" */
/* Why a first start cannot restart from its copy (before any language
 * library is loaded); formats with the start directory, the install
 * script, the temporary directory and the program copy. */
#define IDS_START_DIRECTORY_UNUSABLE 12
#define IDS_START_DIRECTORY_TOO_LONG 13
#define IDS_START_SCRIPT_MISSING    14
#define IDS_START_COPY_FAILED       75
#define IDS_START_COPY_NOT_STARTED  76

/* The language choice: language index i (1 to 11) has its prompt, the
 * captions of its OK and Cancel buttons and its dialog caption at these
 * bases plus i. */
#define IDS_LANGUAGE_PROMPT_BASE    15
#define IDS_LANGUAGE_OK_BASE        31
#define IDS_LANGUAGE_CANCEL_BASE    47
#define IDS_LANGUAGE_CAPTION_BASE   63

/* The language choice dialog: radio button IDC_LANGUAGE_BASE + i chooses
 * language index i. */
#define IDD_LANGUAGE                222
#define IDC_LANGUAGE_PROMPT         223
#define IDC_LANGUAGE_BASE           223
#define IDC_LANGUAGE_FIRST          224
#define IDC_LANGUAGE_LAST           234
#define IDC_LANGUAGE_LINE           300

/* ---- The language library ----------------------------------------------- */

/* Named resources */
#define IDB_BANNER                  "orbInstBmp"    /* the banner's picture */
#define RT_LICENSE                  "LUMILICENSE"   /* type of the agreement text */
#define IDR_LICENSE                 "KorvoLicense"  /* the agreement text, shown up to "<<" */

/* The window class of the banner control that templates may contain. */
#define BANNER_CLASS                "Banner"

/* Controls without an id of their own */
#define IDC_STATIC                  (-1)

/* Dialog templates and their controls */
#define IDD_MODULE_CHOICE           1
#define IDC_MODULE_QFM              101  /* check box: install the font manager */
#define IDC_MODULE_VIEWER           102  /* check box: install the viewer */
#define IDC_MODULE_HELP             114  /* help text of the box last clicked */
#define IDC_MODULE_VERSION          118  /* version label */

#define IDD_SOURCE_PATH             2
#define IDC_SOURCE_PROMPT           100
#define IDC_SOURCE_PATH             102  /* edit field; delivers lower case */

#define IDD_VIEWER_OPTIONS          3
#define IDC_OPTIONS_TEXT            103
#define IDC_OPTIONS_VIEWER          211  /* check box: viewer program */
#define IDC_OPTIONS_SAMPLES         204  /* check box: sample documents */
#define IDC_OPTIONS_PRINTER         201  /* check box: printer driver */
#define IDC_OPTIONS_REQUIRED        213  /* required kilobytes */
#define IDC_OPTIONS_TARGET          216  /* edit field: target directory */
#define IDC_OPTIONS_FREE            7    /* free kilobytes on the target drive */

#define IDD_PERSONAL_DATA           5
#define IDC_PERSONAL_TEXT           6    /* explanation */
#define IDC_PERSONAL_NAME           8    /* edit field */
#define IDC_PERSONAL_ORGANIZATION   13   /* edit field */

#define IDD_STATUS                  7
#define IDC_STATUS_ACTION           102  /* what is being done now */
#define IDC_STATUS_BAR              103  /* the progress bar's area, painted by the program */
#define IDC_STATUS_GROUP            202  /* the component group being installed */

#define IDD_FILE_CONFLICT           8
#define IDC_CONFLICT_MESSAGE        102
#define IDC_CONFLICT_TARGET_DATE    107  /* the existing file */
#define IDC_CONFLICT_SOURCE_DATE    108  /* the file being installed */
#define IDC_CONFLICT_TARGET_SIZE    109
#define IDC_CONFLICT_SOURCE_SIZE    110

#define IDD_LICENSE                 9
#define IDC_LICENSE_TEXT            10

/* Titles */
#define IDS_INSTALLER_TITLE         81   /* message box captions */
#define IDS_MAIN_WINDOW_TITLE       82
#define IDS_ERROR_TITLE             302

/* Start and end of the run */
#define IDS_END_FAILED              68
#define IDS_END_FAILED_TITLE        370
#define IDS_END_SUCCEEDED           276
#define IDS_END_SUCCEEDED_TITLE     277
#define IDS_PROCESSOR_TOO_OLD       73
#define IDS_ALREADY_RUNNING         78
#define IDS_WRONG_SCRIPT            79
#define IDS_NO_MEMORY               207
#define IDS_VIEWER_RUNNING          275
#define IDS_RESTART_OFFER           373  /* OK and Cancel */
#define IDS_RESTART_FAILED          71

/* Module choice */
#define IDS_HELP_QFM_CHECKED        374
#define IDS_HELP_QFM_UNCHECKED      375
#define IDS_HELP_VIEWER_CHECKED     376
#define IDS_HELP_VIEWER_UNCHECKED   377
#define IDS_VERSION_LABEL           380  /* at most 23 characters */

/* The font manager's setup program */
#define IDS_QFM_SETUP_PROGRAM       386
#define IDS_START_ERROR_BASE        112  /* + the program-start error code 0 to 18 */
#define IDS_START_ERROR_LAST        131  /* codes of 19 and above */
#define IDS_QFM_NO_REPORT           394  /* the setup program ended without a report */
#define IDS_QFM_COMMAND_TOO_LONG    395  /* its path does not fit a command line */
#define IDS_ICON_REFUSED            396  /* format: icon title; Program Manager refused or never answered */
#define IDS_TARGET_IS_SOURCE        397  /* format: target path; the file would be copied over itself */

/* Source path and disk prompts */
#define IDS_PROMPT_QFM_SOURCE       100  /* format: the label IDS_LABEL_QFM_DISK */
#define IDS_LABEL_QFM_DISK          393
#define IDS_PROMPT_DISK             96   /* format: the disk's label */
#define IDS_DISK_LABEL_BASE         386  /* + the disk number n, from 1 */
#define IDS_DISK_LABEL_COUNT        6    /* labels 387 to 392 */
#define IDS_DRIVE_UNAVAILABLE       69
#define IDS_DIRECTORY_UNAVAILABLE   70
#define IDS_MARKER_MISSING          301

/* Options and the viewer installation */
#define IDS_DEFAULT_DIRECTORY       134  /* without drive */
#define IDS_OPTIONS_TEXT            234
#define IDS_TARGET_MISSING          205
#define IDS_TARGET_UNUSABLE         206
#define IDS_LOW_SPACE               381  /* multi-part; OK and Cancel */
#define IDS_BEFORE_COPYING          303  /* multi-part */

/* Group names, by group number 1 to 7 */
#define IDS_GROUP_INSTALLER         215
#define IDS_GROUP_VIEWER            216
#define IDS_GROUP_QFM               371
#define IDS_GROUP_PRINTER_DRIVER    372
#define IDS_GROUP_SAMPLES           219
#define IDS_GROUP_README            221
#define IDS_GROUP_HELP              222

/* Group installation and file transfer */
#define IDS_COPYING                 214  /* format: file name */
#define IDS_DELETING                233  /* format: full path */
#define IDS_CANNOT_CREATE_DIRECTORY 213  /* format: directory */
#define IDS_SOURCE_NOT_FOUND        279  /* format: source path */
#define IDS_BAD_COMPRESSED_DATA     208
#define IDS_SOURCE_MISSING          209  /* format: source path */
#define IDS_SOURCE_UNREADABLE       210  /* format: source path */
#define IDS_TARGET_NOT_CREATED      211  /* format: target path */
#define IDS_WRITE_FAILED            212  /* format: file name */
#define IDS_CANCELLED_IN_TRANSFER   228  /* format: file name */
#define IDS_WRITE_ERROR             240  /* format: DOS error (%d), target path */
#define IDS_COPY_CANCELLED          246
#define IDS_ENTRY_MALFORMED         247  /* format: the entry, "[section] key=value" */

/* Desktop */
#define IDS_VIEWER_ICON_TITLE       243
#define IDS_README_ICON_TITLE       253
#define IDS_README_FILE             255
#define IDS_ADDING_ICON             272  /* format: icon title */
#define IDS_ICON_NOT_ADDED          273  /* format: icon title; its command line does not fit */
#define IDS_PERSONALIZING           298
#define IDS_PERSONAL_TEXT           135  /* multi-part */
#define IDS_NAME_MISSING            140  /* multi-part */

/* File conflict */
#define IDS_CONFLICT_QUESTION       235  /* multi-part format: target path */
#define IDS_MONTH_NAME_BASE         319  /* + 0 to 11: Jan to Dec as the date text writes them */
#define IDS_MONTH_SHOWN_BASE        332  /* + 0 to 11: shown in their place */
#define IDS_DAY_NAME_BASE           345  /* + 0 to 6: Sun to Sat as the date text writes them */
#define IDS_DAY_SHOWN_BASE          353  /* + 0 to 6: shown in their place */

#endif
