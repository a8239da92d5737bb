#include "D3d9Backend/Dx9ShaderProgram.h"

#include "D3d9Backend/Dx9ShaderObject.h"

namespace Trivet3D
{
	Dx9ShaderProgram::Dx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: HlslShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	Dx9ShaderProgram::~Dx9ShaderProgram()
	{
	}

	bool Dx9ShaderProgram::Link()
	{
		bool l_bLinked = true;
		for ( int l_i = 0; l_i < eNbShaderTypes; ++l_i )
		{
			auto l_pObject = GetProgram( eSHADER_PROGRAM_TYPE( l_i ) );
			if ( l_pObject && !l_pObject->GetSource().empty() && !l_pObject->IsCompiled() )
			{
				l_bLinked = false;
			}
		}
		m_bLinked = l_bLinked;
		m_bError = !l_bLinked;
		return l_bLinked;
	}

	void Dx9ShaderProgram::Begin()
	{
	}

	void Dx9ShaderProgram::ApplyAllVariables()
	{
	}

	void Dx9ShaderProgram::End()
	{
	}

	void Dx9ShaderProgram::SetAmbientLight( float const * )
	{
	}
}
