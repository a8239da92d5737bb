/*
 * Builds the error for incompatible versions, keeping both versions beside the finished message
 * for whoever catches it.
 */
#include "Trivet3D/main/VersionException.h"

namespace Trivet3D
{
	VersionException::VersionException( Version const & p_required, Version const & p_engine, Trivet::String const & p_strFile, Trivet::String const & p_strFunction, int p_iLine )
		: Trivet::Resources::ResourceLoadingError( _describe( p_required, p_engine ), p_strFile, p_strFunction, p_iLine )
		, m_required( p_required )
		, m_engine( p_engine )
	{
	}

	// Static, as it runs before the members exist. Required 0.7 on engine 0.6 reads "Expected
	// version [0.6] but got version [0.7]".
	Trivet::String VersionException::_describe( Version const & p_required, Version const & p_engine )
	{
		Trivet::String l_strReturn( "Expected version [" );
		l_strReturn << int( p_engine.GetMajor() ) << "." << int( p_engine.GetMinor() );
		l_strReturn << "] but got version [" << int( p_required.GetMajor() ) << "." << int( p_required.GetMinor() );
		l_strReturn << "] - Incompatible versions";
		return l_strReturn;
	}
}
