/*
 * Implements an exception that stores a description together with the file, function and line
 * given by the thrower, and carries all four along when it is copied.
 */
#include "trivetutils/Exception.h"

namespace Trivet
{
	namespace Utils
	{
		Exception::Exception( String const & p_description, String const & p_file, String const & p_function, int p_line )
			: m_iLine( p_line )
			, m_strDescription( p_description )
			, m_strFilename( p_file )
			, m_strFunction( p_function )
		{
		}

		Exception::Exception( Exception const & p_other )
			: std::exception( p_other )
			, m_iLine( p_other.m_iLine )
			, m_strDescription( p_other.m_strDescription )
			, m_strFilename( p_other.m_strFilename )
			, m_strFunction( p_other.m_strFunction )
		{
		}

		Exception::~Exception()noexcept
		{
		}
	}
}
