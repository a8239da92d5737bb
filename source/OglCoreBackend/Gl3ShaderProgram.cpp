/*
 * Connects the shared GLSL program class to this back-end by telling it which light table to read.
 * The table is fetched on each call instead of being stored, and is null without a back-end.
 */
#include "OglCoreBackend/Gl3ShaderProgram.h"

#include "OglCoreBackend/OglCoreBackend.h"

namespace Trivet3D
{
	Gl3ShaderProgram::Gl3ShaderProgram()
		: GlBuiltinShaderProgram()
	{
	}

	Gl3ShaderProgram::Gl3ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: GlBuiltinShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
	}

	Gl3ShaderProgram::~Gl3ShaderProgram()
	{
	}

	GlLightTable const * Gl3ShaderProgram::_getLightTable()const
	{
		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		return l_pRenderSystem ? &l_pRenderSystem->GetLightTable() : nullptr;
	}
}
