// Every header of the interface kit.
#ifndef KIT_INTERFACE_KIT_H
#define KIT_INTERFACE_KIT_H

#include <Bitmap.h>
#include <Button.h>
#include <CheckBox.h>
#include <Control.h>
#include <Font.h>
#include <GraphicsDefs.h>
#include <InterfaceDefs.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Point.h>
#include <Rect.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#endif
