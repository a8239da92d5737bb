/*
 * GLSL program whose constructors hand the vertex, fragment and geometry files to the shared
 * built-in program. It looks the light table up through the render system singleton on each call,
 * and yields null when no OglCompatBackend is current.
 */
#include "OglCompatBackend/Gl2ShaderProgram.h"

#include "OglCompatBackend/OglCompatBackend.h"

namespace Trivet3D
{
	Gl2ShaderProgram::Gl2ShaderProgram()
		: GlBuiltinShaderProgram()
	{
	}

	Gl2ShaderProgram::Gl2ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: GlBuiltinShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	Gl2ShaderProgram::~Gl2ShaderProgram()
	{
	}

	GlLightTable const * Gl2ShaderProgram::_getLightTable()const
	{
		OglCompatBackend * l_pRenderSystem = OglCompatBackend::GetSingletonPtr();
		return l_pRenderSystem ? &l_pRenderSystem->GetLightTable() : nullptr;
	}
}
