#include "Trivet3D/main/VersionException.h"

#include <string>

namespace Trivet3D
{
	VersionException::VersionException( Version const & p_required, Version const & p_engine, Trivet::String const & p_strFile, Trivet::String const & p_strFunction, int p_iLine )
		: Trivet::Resources::ResourceLoadingError( _describe( p_required, p_engine ), p_strFile, p_strFunction, p_iLine )
		, m_required( p_required )
		, m_engine( p_engine )
	{
	}

	Trivet::String VersionException::_describe( Version const & p_required, Version const & p_engine )
	{
		return Trivet::String( "Expected version [" ) + std::to_string( p_engine.GetMajor() ) + "." + std::to_string( p_engine.GetMinor() )
			+ "] but got version [" + std::to_string( p_required.GetMajor() ) + "." + std::to_string( p_required.GetMinor() )
			+ "] - Incompatible versions";
	}
}
