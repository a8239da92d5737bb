#include "FuzzEngine.h"

#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"
#include "trivetutils/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A font file of any face FreeType reads, loaded at one height.
extern "C" int LLVMFuzzerTestOneInput( uint8_t const * p_pData, std::size_t p_uiSize )
{
	if ( p_uiSize > 2048u * 1024u )
	{
		return 0;
	}

	std::string const l_strPath = TrivetFuzz::WriteInput( p_pData, p_uiSize, ".font" );
	Trivet::Resources::ImageManager l_images;
	Trivet::Resources::FontManager l_fonts;
	// A file the loader cannot read is refused with the utility layer's loading exception.
	try
	{
		l_fonts.LoadFont( "fuzzed", Trivet::String( l_strPath ), 12, &l_images );
	}
	catch ( Trivet::Resources::ResourceLoadingError const & )
	{
	}

	return 0;
}
