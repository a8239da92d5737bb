/*
 * Turns a type into readable text: "class " followed by its demangled name, or the raw name if
 * demangling fails.
 */
#include "trivetutils/ResourceLoader.h"

#include <cstdlib>
#include <cxxabi.h>

namespace Trivet
{
	namespace Resources
	{
		String GetQualifiedClassName( std::type_info const & p_type )
		{
			int l_iStatus = 0;
			char * l_szDemangled = abi::__cxa_demangle( p_type.name(), nullptr, nullptr, &l_iStatus );
			String l_strReturn( "class " );

			if ( l_iStatus == 0 && l_szDemangled )
			{
				l_strReturn += l_szDemangled;
			}
			else
			{
				l_strReturn += p_type.name();
			}

			// The buffer was allocated with malloc; free accepts null.
			std::free( l_szDemangled );
			return l_strReturn;
		}
	}
}
