#ifndef SHELL_SHELL_H
#define SHELL_SHELL_H

// What other folders include of the application shell.
#include "shell/colors.h"
#include "shell/md5.h"
#include "shell/options.h"
#include "shell/chatlog.h"
#include "shell/config.h"
#include "shell/filelist.h"
#include "shell/input.h"
#include "shell/music.h"
#include "shell/sound.h"
#include "shell/worker.h"

#endif
