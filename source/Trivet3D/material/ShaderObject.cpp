/*
 * Keeps a stage's variables by name and passes each source change up to the parent program, whose
 * linked and error flags are cleared so that its next Initialise builds again.
 */
#include "Trivet3D/material/ShaderObject.h"

#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/material/ShaderProgram.h"

namespace Trivet3D
{
	template< class T >
	ShaderObject< T >::ShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: ShaderObjectBase( p_eType )
		, m_pParent( nullptr )
	{
	}

	template< class T >
	ShaderObject< T >::~ShaderObject()
	{
	}

	template< class T >
	void ShaderObject< T >::AddFrameVariable( FrameVariablePtr const & p_pVariable )
	{
		if ( p_pVariable )
		{
			m_mapFrameVariables.insert( std::make_pair( p_pVariable->GetName(), p_pVariable ) );
		}
	}

	template< class T >
	void ShaderObject< T >::_sourceChanged()
	{
		if ( m_pParent )
		{
			m_pParent->ResetBuildState();
		}
	}

	// The member bodies are in this file and the header declares these instantiations extern, so
	// another object class needs a line in both.
	template class ShaderObject< GlslShaderObject >;
	template class ShaderObject< HlslShaderObject >;
	template class ShaderObject< CgShaderObject >;
}
