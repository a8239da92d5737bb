#pragma once

#include "trivetutils/Font.h"
#include "trivetutils/Manager.h"

#include <memory>

namespace Trivet
{
	namespace Resources
	{
		class ImageManager;

		//! The registry of fonts by name.
		class FontManager : public Templates::Manager< Font >
		{
		public:
			FontManager();
			~FontManager();

			//! The font registered under the name (its use count raised, path and height not compared),
			//! else the font loaded and registered.
			/*!
			A std::runtime_error from the loading gives an empty pointer; any other exception, among them
			ResourceLoadingError, passes to the caller.
			*/
			std::shared_ptr< Font > LoadFont( String const & p_strName, String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager );
		};
	}
}
