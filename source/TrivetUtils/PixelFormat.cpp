/*
 * Looks up whole bytes per pixel for a format; a value the switch does not list keeps the initial
 * 0, so callers must not divide by it unchecked.
 */
#include "trivetutils/PixelFormat.h"

namespace Trivet
{
	namespace Resources
	{
		unsigned int GetBytesPerPixel( ePIXEL_FORMAT p_eFormat )
		{
			unsigned int l_uiReturn = 0;

			switch ( p_eFormat )
			{
			case eL4:
			case eA4L4:
				l_uiReturn = 0;
				break;

			case eL8:
			case eDXTC1:
				l_uiReturn = 1;
				break;

			case eA8L8:
			case eA1R5G5B5:
			case eA4R4G4B4:
			case eDXTC3:
			case eDXTC5:
				l_uiReturn = 2;
				break;

			case eR8G8B8:
				l_uiReturn = 3;
				break;

			case eA8R8G8B8:
				l_uiReturn = 4;
				break;
			}

			return l_uiReturn;
		}
	}
}
