#include "FuzzEngine.h"

#include "trivetutils/ImageManager.h"
#include "trivetutils/Exception.h"
#include "trivetutils/Path.h"

#include <cstddef>
#include <cstdint>
#include <string>

// An image file of any format the image loader accepts (it tells the format from the bytes).
extern "C" int LLVMFuzzerTestOneInput( uint8_t const * p_pData, std::size_t p_uiSize )
{
	if ( p_uiSize > 1024u * 1024u )
	{
		return 0;
	}

	std::string const l_strPath = TrivetFuzz::WriteInput( p_pData, p_uiSize, ".img" );
	Trivet::Resources::ImageManager l_images;
	// A file the loader cannot read is refused with the utility layer's loading exception.
	try
	{
		l_images.LoadImage( "fuzzed", Trivet::Utils::Path( l_strPath ) );
	}
	catch ( Trivet::Resources::ResourceLoadingError const & )
	{
	}

	return 0;
}
