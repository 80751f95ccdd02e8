/* What was learned of each mounted device, kept per device number so that
   asking again costs a short scan and no system call. Each service that
   learns owns its bits: 0x01 to 0x80 what the file system refuses and how
   it treats letter case (fs_refusals.h), 0x100 to 0x8000 whether other
   machines change it (files/remote_devices_internal.h). Thread-safe; a
   device once noted keeps its slot, and past the table's size a device is
   not remembered (each question about it learns again). */
#ifndef EMU_WIN32_DEVICE_FACTS_H
#define EMU_WIN32_DEVICE_FACTS_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The bits known of dev; 0 when none. */
unsigned emu_device_facts(dev_t dev);
/* Adds bits to what is known of dev. */
void emu_device_facts_add(dev_t dev, unsigned bits);
/* Takes bits away from what is known of dev. */
void emu_device_facts_remove(dev_t dev, unsigned bits);
/* Takes bits away from every device. */
void emu_device_facts_forget(unsigned bits);

#ifdef __cplusplus
}
#endif

#endif
