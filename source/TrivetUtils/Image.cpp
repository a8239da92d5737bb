/*
 * Holds pixels that are already decoded: both constructors store size, format and buffer as given,
 * so the caller must pass values that agree, and the second one also records the path they came
 * from.
 */
#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

namespace Trivet
{
	namespace Resources
	{
		Image::Image( ImageManager * p_pManager, Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer )
			: Resource< Image >( p_pManager, cuEmptyString )
			, m_buffer( p_buffer )
			, m_size( p_size )
			, m_ePixelFormat( p_eFormat )
		{
		}

		Image::Image( ImageManager * p_pManager, Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer, Utils::Path const & p_path )
			: Resource< Image >( p_pManager, cuEmptyString )
			, m_path( p_path )
			, m_buffer( p_buffer )
			, m_size( p_size )
			, m_ePixelFormat( p_eFormat )
		{
		}

		Image::~Image()
		{
		}
	}
}
