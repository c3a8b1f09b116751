// Resource ids shared by the resource script and the program. A classic include guard: the resource
// compiler reads this header too.
#ifndef MORVIK_HOST_RESOURCES_H
#define MORVIK_HOST_RESOURCES_H

// The program's icon: the window icon and the executable's icon in the shell.
#define HOST_ICON_GROUP 101

#endif
