// The device's draws: Direct3D state applied onto OpenGL fixed function.
#include "D3d9Layer/D3d9Device.h"

#include "D3d9Layer/D3d9Resources.h"
#include "D3d9Layer/D3d9SwapChain.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			// The D3DCMP values start at 1 and run in the table's order, so D3DCMP_LESSEQUAL (4)
			// reads entry 3, GL_LEQUAL. A value outside the range, 0 included, gives a test that
			// passes.
			GLenum CmpFunc( DWORD p_dwValue )
			{
				static GLenum const s_values[] = { GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
				return ( p_dwValue >= D3DCMP_NEVER && p_dwValue <= D3DCMP_ALWAYS ) ? s_values[p_dwValue - D3DCMP_NEVER] : GL_ALWAYS;
			}

			// Relies on the table keeping the D3DBLEND order from 1: D3DBLEND_SRCALPHA (5) reads
			// entry 4, GL_SRC_ALPHA. Values beyond D3DBLEND_SRCALPHASAT become GL_ONE.
			GLenum BlendFactor( DWORD p_dwValue )
			{
				static GLenum const s_values[] = { GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
					, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE };
				return ( p_dwValue >= D3DBLEND_ZERO && p_dwValue <= D3DBLEND_SRCALPHASAT ) ? s_values[p_dwValue - D3DBLEND_ZERO] : GL_ONE;
			}

			GLint AddressMode( DWORD p_dwValue )
			{
				switch ( p_dwValue )
				{
				case D3DTADDRESS_MIRROR:
					return GL_MIRRORED_REPEAT;
				// Edge clamping keeps the border colour out of filtered samples at the texture's
				// rim.
				case D3DTADDRESS_CLAMP:
					return GL_CLAMP_TO_EDGE;
				case D3DTADDRESS_BORDER:
					return GL_CLAMP_TO_BORDER;
				// The value after BORDER is Direct3D 9's mirror-once mode: one mirrored repeat,
				// then the edge texel.
				case D3DTADDRESS_BORDER + 1:
					return GL_MIRROR_CLAMP_TO_EDGE;
				default:
					return GL_REPEAT;
				}
			}

			//! The source and operand of a texture argument, for RGB (p_bAlpha false) or alpha.
			void TextureArgument( DWORD p_dwArgument, bool p_bAlpha, GLenum & p_source, GLenum & p_operand )
			{
				// The mask strips the complement and alpha-replicate flags, which are handled
				// below as the operand.
				switch ( p_dwArgument & D3DTA_SELECTMASK )
				{
				case D3DTA_DIFFUSE:
					p_source = GL_PRIMARY_COLOR;
					break;
				case D3DTA_TEXTURE:
					p_source = GL_TEXTURE;
					break;
				case D3DTA_TFACTOR:
					p_source = GL_CONSTANT;
					break;
				// Takes in D3DTA_CURRENT. On the first unit GL_PREVIOUS is the primary colour,
				// which agrees with Direct3D, where the current colour of stage 0 is the diffuse
				// one.
				default:
					p_source = GL_PREVIOUS;
					break;
				}
				bool l_bComplement = ( p_dwArgument & D3DTA_COMPLEMENT ) != 0;
				// The alpha combiner accepts just the alpha operands, so it must take this branch
				// even without the replicate flag.
				if ( p_bAlpha || ( p_dwArgument & D3DTA_ALPHAREPLICATE ) )
				{
					p_operand = l_bComplement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
				}
				else
				{
					p_operand = l_bComplement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
				}
			}

			//! One combiner (RGB or alpha) of a stage.
			void ApplyCombiner( DWORD p_dwOp, DWORD p_dwArg1, DWORD p_dwArg2, bool p_bAlpha )
			{
				// Modulate is the starting point: the 2X and 4X operations change the scale alone,
				// and operations without a case fall back to plain modulation.
				GLenum l_combine = GL_MODULATE;
				GLfloat l_scale = 1.0f;
				DWORD l_dwFirst = p_dwArg1;
				switch ( p_dwOp )
				{
				case D3DTOP_SELECTARG1:
					l_combine = GL_REPLACE;
					break;
				// GL_REPLACE reads source 0 alone, so the second argument has to be moved into the
				// first slot.
				case D3DTOP_SELECTARG2:
					l_combine = GL_REPLACE;
					l_dwFirst = p_dwArg2;
					break;
				case D3DTOP_MODULATE2X:
					l_scale = 2.0f;
					break;
				case D3DTOP_MODULATE4X:
					l_scale = 4.0f;
					break;
				case D3DTOP_ADD:
					l_combine = GL_ADD;
					break;
				// Computes a + b - 0.5, so an argument of 0.5 leaves the other one unchanged.
				case D3DTOP_ADDSIGNED:
					l_combine = GL_ADD_SIGNED;
					break;
				default:
					break;
				}
				GLenum l_source = 0;
				GLenum l_operand = 0;
				// Texture environment calls act on the active unit, so the caller must select the
				// stage with glActiveTexture first.
				glTexEnvi( GL_TEXTURE_ENV, p_bAlpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint( l_combine ) );
				TextureArgument( l_dwFirst, p_bAlpha, l_source, l_operand );
				glTexEnvi( GL_TEXTURE_ENV, p_bAlpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, GLint( l_source ) );
				glTexEnvi( GL_TEXTURE_ENV, p_bAlpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB, GLint( l_operand ) );
				TextureArgument( p_dwArg2, p_bAlpha, l_source, l_operand );
				glTexEnvi( GL_TEXTURE_ENV, p_bAlpha ? GL_SRC1_ALPHA : GL_SRC1_RGB, GLint( l_source ) );
				glTexEnvi( GL_TEXTURE_ENV, p_bAlpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB, GLint( l_operand ) );
				// Written even when it is 1, since a scale of 2 or 4 from an earlier draw would
				// otherwise stay on the unit.
				glTexEnvf( GL_TEXTURE_ENV, p_bAlpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, l_scale );
			}

			// Unpacks A, R, G, B from the high byte down into the R, G, B, A order GL expects:
			// 0x80FF0000 becomes 1, 0, 0 and about 0.502.
			void ToFloats( D3DCOLOR p_colour, GLfloat * p_pOut )
			{
				p_pOut[0] = float( ( p_colour >> 16 ) & 0xFF ) / 255.0f;
				p_pOut[1] = float( ( p_colour >> 8 ) & 0xFF ) / 255.0f;
				p_pOut[2] = float( p_colour & 0xFF ) / 255.0f;
				p_pOut[3] = float( ( p_colour >> 24 ) & 0xFF ) / 255.0f;
			}

			// Gives the number of indices the primitives consume: 10 triangles take 30 as a list
			// but 12 as a strip or fan, as each triangle after the first adds one index.
			UINT IndexCount( D3DPRIMITIVETYPE p_eType, UINT p_uiPrimitives, GLenum & p_mode )
			{
				switch ( p_eType )
				{
				case D3DPT_POINTLIST:
					p_mode = GL_POINTS;
					return p_uiPrimitives;
				case D3DPT_LINELIST:
					p_mode = GL_LINES;
					return p_uiPrimitives * 2;
				case D3DPT_LINESTRIP:
					p_mode = GL_LINE_STRIP;
					return p_uiPrimitives + 1;
				case D3DPT_TRIANGLELIST:
					p_mode = GL_TRIANGLES;
					return p_uiPrimitives * 3;
				case D3DPT_TRIANGLESTRIP:
					p_mode = GL_TRIANGLE_STRIP;
					return p_uiPrimitives + 2;
				case D3DPT_TRIANGLEFAN:
					p_mode = GL_TRIANGLE_FAN;
					return p_uiPrimitives + 2;
				// Zero tells DrawIndexedPrimitive to reject the type; p_mode is left as it was.
				default:
					return 0;
				}
			}

			// Size in bytes. D3DCOLOR takes the default branch, being four packed bytes.
			UINT ElementSize( BYTE p_type )
			{
				switch ( p_type )
				{
				case D3DDECLTYPE_FLOAT1:
					return 4;
				case D3DDECLTYPE_FLOAT2:
					return 8;
				case D3DDECLTYPE_FLOAT3:
					return 12;
				case D3DDECLTYPE_FLOAT4:
					return 16;
				default:
					return 4;
				}
			}
		}

		// Both sides of each switch are written, enable or disable, so that nothing depends on
		// what the previous draw left in the context.
		void Device::_applyRasterState()
		{
			auto const & l_rs = m_renderStates;
			if ( l_rs[D3DRS_ZENABLE] )
			{
				glEnable( GL_DEPTH_TEST );
			}
			else
			{
				glDisable( GL_DEPTH_TEST );
			}
			glDepthFunc( CmpFunc( l_rs[D3DRS_ZFUNC] ) );
			glDepthMask( l_rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE );
			// Direct3D's front faces are clockwise on screen: CW culls those, CCW culls the others.
			glFrontFace( GL_CCW );
			switch ( l_rs[D3DRS_CULLMODE] )
			{
			case D3DCULL_CW:
				glEnable( GL_CULL_FACE );
				glCullFace( GL_BACK );
				break;
			case D3DCULL_CCW:
				glEnable( GL_CULL_FACE );
				glCullFace( GL_FRONT );
				break;
			default:
				glDisable( GL_CULL_FACE );
				break;
			}
			if ( l_rs[D3DRS_ALPHABLENDENABLE] )
			{
				glEnable( GL_BLEND );
				glBlendFunc( BlendFactor( l_rs[D3DRS_SRCBLEND] ), BlendFactor( l_rs[D3DRS_DESTBLEND] ) );
			}
			else
			{
				glDisable( GL_BLEND );
			}
			if ( l_rs[D3DRS_ALPHATESTENABLE] )
			{
				glEnable( GL_ALPHA_TEST );
				// The reference is an 8-bit value and GL wants 0 to 1, so 128 becomes about 0.502.
				glAlphaFunc( CmpFunc( l_rs[D3DRS_ALPHAFUNC] ), float( l_rs[D3DRS_ALPHAREF] & 0xFF ) / 255.0f );
			}
			else
			{
				glDisable( GL_ALPHA_TEST );
			}
			if ( l_rs[D3DRS_DITHERENABLE] )
			{
				glEnable( GL_DITHER );
			}
			else
			{
				glDisable( GL_DITHER );
			}
			// A world matrix with scaling also changes the length of normals, which skews lighting
			// unless GL normalises them again.
			if ( l_rs[D3DRS_NORMALIZENORMALS] )
			{
				glEnable( GL_NORMALIZE );
			}
			else
			{
				glDisable( GL_NORMALIZE );
			}
			glStencilMask( l_rs[D3DRS_STENCILWRITEMASK] );
			glShadeModel( GL_SMOOTH );
		}

		void Device::_applyTransformsAndLights()
		{
			// Row-vector matrices load as they are stored: v' = v.World.View.Proj is GL's P^T V^T W^T v.
			if ( m_bHasClipControl )
			{
				// Direct3D clip space has depth from 0 to w where GL's default is -w to w; this
				// lets the projection matrix load unchanged. The lower-left origin is GL's own
				// default.
				glClipControl( GL_LOWER_LEFT, GL_ZERO_TO_ONE );
			}
			glMatrixMode( GL_PROJECTION );
			glLoadMatrixf( &m_projection._11 );
			glMatrixMode( GL_MODELVIEW );
			glLoadMatrixf( &m_view._11 );
			auto const & l_rs = m_renderStates;
			if ( l_rs[D3DRS_LIGHTING] )
			{
				glEnable( GL_LIGHTING );
				GLfloat l_ambient[4];
				ToFloats( l_rs[D3DRS_AMBIENT], l_ambient );
				glLightModelfv( GL_LIGHT_MODEL_AMBIENT, l_ambient );
				glLightModeli( GL_LIGHT_MODEL_LOCAL_VIEWER, l_rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE );
				glLightModeli( GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE );
				glMaterialfv( GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.Ambient.r );
				glMaterialfv( GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.Diffuse.r );
				GLfloat const l_black[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
				// Specular is switched off by giving the material a black specular colour, which
				// cancels the term for every light.
				glMaterialfv( GL_FRONT_AND_BACK, GL_SPECULAR, l_rs[D3DRS_SPECULARENABLE] ? &m_material.Specular.r : l_black );
				glMaterialfv( GL_FRONT_AND_BACK, GL_EMISSION, &m_material.Emissive.r );
				// GL accepts a shininess from 0 to 128 and raises an error outside it, which would
				// leave the old value in place.
				glMaterialf( GL_FRONT_AND_BACK, GL_SHININESS, std::min( 128.0f, std::max( 0.0f, m_material.Power ) ) );
				// Lights are in world space: their positions go in under the view matrix alone.
				GLenum l_next = GL_LIGHT0;
				// The map runs in ascending index order and enabled lights are packed into GL's
				// slots: lights 0, 3 and 9 become GL_LIGHT0, 1 and 2. Once the eight slots are
				// used, further lights are skipped.
				for ( auto const & l_entry : m_lights )
				{
					if ( !l_entry.second.m_bEnabled || l_next > GL_LIGHT7 )
					{
						continue;
					}
					D3DLIGHT9 const & l_light = l_entry.second.m_light;
					GLenum l_gl = l_next++;
					glEnable( l_gl );
					glLightfv( l_gl, GL_AMBIENT, &l_light.Ambient.r );
					glLightfv( l_gl, GL_DIFFUSE, &l_light.Diffuse.r );
					glLightfv( l_gl, GL_SPECULAR, &l_light.Specular.r );
					if ( l_light.Type == D3DLIGHT_DIRECTIONAL )
					{
						// Direct3D stores the way the light travels, while GL wants the vector
						// towards it, with w = 0 for a directional light. Light shining down, (0,
						// -1, 0), becomes (0, 1, 0, 0).
						GLfloat const l_position[4] = { -l_light.Direction.x, -l_light.Direction.y, -l_light.Direction.z, 0.0f };
						glLightfv( l_gl, GL_POSITION, l_position );
						// The slot may have held a spot or an attenuated light in an earlier draw,
						// so cutoff and attenuation are set back explicitly.
						glLightf( l_gl, GL_SPOT_CUTOFF, 180.0f );
						glLightf( l_gl, GL_CONSTANT_ATTENUATION, 1.0f );
						glLightf( l_gl, GL_LINEAR_ATTENUATION, 0.0f );
						glLightf( l_gl, GL_QUADRATIC_ATTENUATION, 0.0f );
					}
					else
					{
						GLfloat const l_position[4] = { l_light.Position.x, l_light.Position.y, l_light.Position.z, 1.0f };
						glLightfv( l_gl, GL_POSITION, l_position );
						glLightf( l_gl, GL_CONSTANT_ATTENUATION, l_light.Attenuation0 );
						glLightf( l_gl, GL_LINEAR_ATTENUATION, l_light.Attenuation1 );
						glLightf( l_gl, GL_QUADRATIC_ATTENUATION, l_light.Attenuation2 );
						if ( l_light.Type == D3DLIGHT_SPOT )
						{
							// Approximated: GL's cone is the outer cone, its exponent the fall-off.
							glLightfv( l_gl, GL_SPOT_DIRECTION, &l_light.Direction.x );
							// Phi is the full cone angle in radians, GL's cutoff the half angle in
							// degrees: a Phi of 1.5708 gives 45. Apart from the special value 180,
							// GL accepts at most 90.
							glLightf( l_gl, GL_SPOT_CUTOFF, std::min( 90.0f, l_light.Phi * 0.5f * 57.2957795f ) );
							glLightf( l_gl, GL_SPOT_EXPONENT, std::min( 128.0f, std::max( 0.0f, l_light.Falloff ) ) );
						}
						else
						{
							glLightf( l_gl, GL_SPOT_CUTOFF, 180.0f );
						}
					}
				}
				// Slots left over are turned off, or lights from an earlier draw would keep
				// shining.
				for ( ; l_next <= GL_LIGHT7; ++l_next )
				{
					glDisable( l_next );
				}
			}
			else
			{
				glDisable( GL_LIGHTING );
			}
			// Must come after the lights: GL transforms a light's position by the modelview matrix
			// at the moment it is set, so an earlier multiply would move the lights with the
			// object. It runs with lighting off as well.
			glMultMatrixf( &m_world._11 );
		}

		void Device::_applyTextures()
		{
			bool l_bDisabled = false;
			for ( DWORD l_stage = 0; l_stage < StageCount; ++l_stage )
			{
				auto const & l_states = m_stageStates[l_stage];
				glActiveTexture( GL_TEXTURE0 + l_stage );
				Texture * l_pTexture = m_textures[l_stage];
				// The flag is sticky, as Direct3D ends the cascade at the first disabled stage:
				// with stage 1 disabled, stages 2 to 7 are off whatever their own states say.
				l_bDisabled = l_bDisabled || l_states[D3DTSS_COLOROP] == D3DTOP_DISABLE;
				if ( l_bDisabled || !l_pTexture )
				{
					// A stage without texture passes the current colour through.
					glDisable( GL_TEXTURE_2D );
					glBindTexture( GL_TEXTURE_2D, 0 );
					continue;
				}
				glEnable( GL_TEXTURE_2D );
				glBindTexture( GL_TEXTURE_2D, l_pTexture->GetName() );
				auto const & l_samplers = m_samplerStates[l_stage];
				// These parameters belong to the bound texture object rather than to the unit, so
				// they are written again each time a texture is bound for a draw.
				glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressMode( l_samplers[D3DSAMP_ADDRESSU] ) );
				glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressMode( l_samplers[D3DSAMP_ADDRESSV] ) );
				GLfloat l_border[4];
				ToFloats( l_samplers[D3DSAMP_BORDERCOLOR], l_border );
				glTexParameterfv( GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, l_border );
				// Anisotropic filtering ranks above linear in the enumeration and so counts as
				// linear here; the anisotropy level is set separately below.
				bool l_bMagLinear = l_samplers[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
				bool l_bMinLinear = l_samplers[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
				glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, l_bMagLinear ? GL_LINEAR : GL_NEAREST );
				GLint l_min = l_bMinLinear ? GL_LINEAR : GL_NEAREST;
				// A mipmap filter is chosen only for a texture that has mipmaps, because GL treats
				// a texture with missing levels as incomplete under such a filter.
				if ( l_pTexture->HasMipmaps() && l_samplers[D3DSAMP_MIPFILTER] == D3DTEXF_POINT )
				{
					l_min = l_bMinLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
				}
				else if ( l_pTexture->HasMipmaps() && l_samplers[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR )
				{
					l_min = l_bMinLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
				}
				glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, l_min );
				glTexParameterf( GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, ( l_samplers[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || l_samplers[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC ) ? 16.0f : 1.0f );
				glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE );
				GLfloat l_factor[4];
				ToFloats( m_renderStates[D3DRS_TEXTUREFACTOR], l_factor );
				// The texture factor is the constant that D3DTA_TFACTOR arguments read; GL keeps
				// it per unit, hence the write for each textured stage.
				glTexEnvfv( GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, l_factor );
				ApplyCombiner( l_states[D3DTSS_COLOROP], l_states[D3DTSS_COLORARG1], l_states[D3DTSS_COLORARG2], false );
				// With the alpha operation disabled but colour still active, the stage must hand
				// the incoming alpha on, which is expressed as selecting D3DTA_CURRENT.
				DWORD l_dwAlphaOp = l_states[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : l_states[D3DTSS_ALPHAOP];
				DWORD l_dwAlphaArg1 = l_states[D3DTSS_ALPHAOP] == D3DTOP_DISABLE ? D3DTA_CURRENT : l_states[D3DTSS_ALPHAARG1];
				ApplyCombiner( l_dwAlphaOp, l_dwAlphaArg1, l_states[D3DTSS_ALPHAARG2], true );
				glMatrixMode( GL_TEXTURE );
				glLoadMatrixf( &m_textureMatrices[l_stage]._11 );
			}
			// The loop leaves the last unit active, and possibly the texture matrix mode; both
			// selectors go back to their usual values for the code that follows.
			glActiveTexture( GL_TEXTURE0 );
			glMatrixMode( GL_MODELVIEW );
		}

		bool Device::_applyVertexArrays( INT p_iBaseVertex )
		{
			VertexBuffer * l_pBuffer = m_stream.m_pBuffer;
			// Must precede the pointer calls, as each of them captures the buffer bound at that
			// time and reads its pointer as a byte offset into it.
			glBindBuffer( GL_ARRAY_BUFFER, l_pBuffer->GetStorage().GetName() );
			bool l_bPosition = false;
			bool l_bColour = false;
			// The base vertex is folded into the offset because glDrawElements takes none. The
			// product is signed 64-bit, so a base of -2 with stride 32 and offset 128 gives 128 -
			// 64 = 64.
			std::size_t l_base = std::size_t( m_stream.m_uiOffset ) + std::size_t( int64_t( p_iBaseVertex ) * m_stream.m_uiStride );
			for ( auto const & l_element : m_pDeclaration->GetElements() )
			{
				GLvoid const * l_pointer = reinterpret_cast< GLvoid const * >( l_base + l_element.Offset );
				GLsizei l_stride = GLsizei( m_stream.m_uiStride );
				// Float types have one component per four bytes, so FLOAT3 gives 3; D3DCOLOR packs
				// four components into four bytes and needs its own case.
				GLint l_components = l_element.Type == D3DDECLTYPE_D3DCOLOR ? 4 : GLint( ElementSize( l_element.Type ) / 4 );
				switch ( l_element.Usage )
				{
				case D3DDECLUSAGE_POSITION:
					// glVertexPointer takes 2 to 4 components, so a single float or a packed
					// colour cannot be a position. Arrays enabled before this return are switched
					// off by the caller.
					if ( l_components < 2 || l_element.Type == D3DDECLTYPE_D3DCOLOR )
					{
						return false;
					}
					glEnableClientState( GL_VERTEX_ARRAY );
					glVertexPointer( l_components, GL_FLOAT, l_stride, l_pointer );
					l_bPosition = true;
					break;
				case D3DDECLUSAGE_NORMAL:
					// A normal of another type is passed over without failing the draw.
					if ( l_element.Type == D3DDECLTYPE_FLOAT3 )
					{
						glEnableClientState( GL_NORMAL_ARRAY );
						glNormalPointer( GL_FLOAT, l_stride, l_pointer );
					}
					break;
				case D3DDECLUSAGE_COLOR:
					// Colour 0 is the diffuse colour; higher usage indices are passed over.
					if ( l_element.UsageIndex == 0 )
					{
						glEnableClientState( GL_COLOR_ARRAY );
						if ( l_element.Type == D3DDECLTYPE_D3DCOLOR )
						{
							// D3DCOLOR is B, G, R, A in memory.
							glColorPointer( GL_BGRA, GL_UNSIGNED_BYTE, l_stride, l_pointer );
						}
						else
						{
							glColorPointer( l_components, GL_FLOAT, l_stride, l_pointer );
						}
						l_bColour = true;
					}
					break;
				case D3DDECLUSAGE_TEXCOORD:
					// The usage index picks the client texture unit. Unit 0 is selected again
					// below so that later client calls start from a known unit.
					glClientActiveTexture( GL_TEXTURE0 + l_element.UsageIndex );
					glEnableClientState( GL_TEXTURE_COORD_ARRAY );
					glTexCoordPointer( l_components, GL_FLOAT, l_stride, l_pointer );
					glClientActiveTexture( GL_TEXTURE0 );
					break;
				default:
					// Tangents have no fixed-function use.
					break;
				}
			}
			// The current colour persists between draws and may be undefined after one that used a
			// colour array, so it has to be set here.
			if ( !l_bColour )
			{
				// Without a vertex colour, the diffuse colour is opaque white.
				glColor4f( 1.0f, 1.0f, 1.0f, 1.0f );
			}
			// Without a position element there is nothing to draw, and the caller reports an
			// invalid call.
			return l_bPosition;
		}

		void Device::_disableVertexArrays()
		{
			glDisableClientState( GL_VERTEX_ARRAY );
			glDisableClientState( GL_NORMAL_ARRAY );
			glDisableClientState( GL_COLOR_ARRAY );
			// Goes through the units without knowing which ones the declaration used; disabling an
			// array that is already off does no harm.
			for ( DWORD l_stage = 0; l_stage < StageCount; ++l_stage )
			{
				glClientActiveTexture( GL_TEXTURE0 + l_stage );
				glDisableClientState( GL_TEXTURE_COORD_ARRAY );
			}
			glClientActiveTexture( GL_TEXTURE0 );
			glBindBuffer( GL_ARRAY_BUFFER, 0 );
			glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, 0 );
		}

		// Validates first and touches OpenGL only after the checks pass, so a call rejected by
		// them leaves the context alone. From _bindTarget on, the order matters: state, then
		// shaders, then vertex inputs, then the draw and its cleanup.
		HRESULT Device::DrawIndexedPrimitive( D3DPRIMITIVETYPE p_eType, INT p_iBaseVertexIndex, UINT, UINT, UINT p_uiStartIndex, UINT p_uiPrimitiveCount )
		{
			GLenum l_mode = GL_POINTS;
			UINT l_uiCount = IndexCount( p_eType, p_uiPrimitiveCount, l_mode );
			// The primitive limit keeps the count from wrapping: 2^28 triangles need 805306368
			// indices, which still fits 32 bits and GL's signed count. A count that wrapped above
			// the limit is discarded here as well.
			if ( !m_pIndices || !m_stream.m_pBuffer || !m_pDeclaration || l_uiCount == 0 || p_uiPrimitiveCount > ( 1u << 28 ) )
			{
				return D3DERR_INVALIDCALL;
			}
			BufferStorage const & l_indices = m_pIndices->GetStorage();
			UINT l_uiIndexSize = m_pIndices->GetIndexSize();
			// Compares in whole indices and adds in 64 bits. A 100-byte buffer of 16-bit indices
			// holds 50, so start 48 with 3 indices reaches 51 and is refused.
			if ( uint64_t( p_uiStartIndex ) + l_uiCount > l_indices.GetLength() / l_uiIndexSize )
			{
				return D3DERR_INVALIDCALL;
			}
			// Every vertex the indices reach must lie inside the stream: the number of vertices is only a hint.
			uint64_t l_maxIndex = 0;
			// Starts at the largest value so that the first index read replaces it; the loop runs
			// at least once, as a zero count was rejected above.
			int64_t l_minIndex = INT64_MAX;
			BYTE const * l_pIndexData = l_indices.GetData() + std::size_t( p_uiStartIndex ) * l_uiIndexSize;
			// Reads each index of the draw, so the cost of the check grows with the index count.
			for ( UINT l_ui = 0; l_ui < l_uiCount; ++l_ui )
			{
				uint32_t l_index = 0;
				if ( l_uiIndexSize == 4 )
				{
					std::memcpy( &l_index, l_pIndexData + 4 * std::size_t( l_ui ), 4 );
				}
				else
				{
					uint16_t l_short = 0;
					std::memcpy( &l_short, l_pIndexData + 2 * std::size_t( l_ui ), 2 );
					l_index = l_short;
				}
				l_maxIndex = std::max< uint64_t >( l_maxIndex, l_index );
				l_minIndex = std::min< int64_t >( l_minIndex, l_index );
			}
			UINT l_uiStride = m_stream.m_uiStride;
			UINT l_uiExtent = 0;
			// The extent is the furthest byte an element reaches within a vertex: a FLOAT3 at 0, a
			// colour at 12 and a FLOAT2 at 16 give 24.
			for ( auto const & l_element : m_pDeclaration->GetElements() )
			{
				l_uiExtent = std::max( l_uiExtent, UINT( l_element.Offset ) + ElementSize( l_element.Type ) );
			}
			int64_t l_first = int64_t( p_iBaseVertexIndex ) + l_minIndex;
			int64_t l_last = int64_t( p_iBaseVertexIndex ) + int64_t( l_maxIndex );
			// The last vertex needs its extent, not a full stride: offset 0, last vertex 9, stride
			// 32 and extent 24 end at byte 312. The clamp to 0 keeps a negative vertex number from
			// becoming a huge unsigned one; such a draw is refused by the l_first test.
			uint64_t l_end = uint64_t( m_stream.m_uiOffset ) + uint64_t( std::max< int64_t >( l_last, 0 ) ) * l_uiStride + l_uiExtent;
			if ( l_first < 0 || l_end > m_stream.m_pBuffer->GetStorage().GetLength() )
			{
				return D3DERR_INVALIDCALL;
			}
			// The calls below need a current context and a bound target, so this comes before
			// them.
			if ( !_bindTarget() )
			{
				return D3DERR_INVALIDCALL;
			}
			_applyRasterState();
			_applyTextures();
			_applyTransformsAndLights();
			bool l_bShaders = _applyShaders();
			// The choice rests on the vertex shader alone: with just a pixel shader set, vertices
			// still come through the fixed-function arrays.
			bool l_bInputs = m_pVertexShader ? _applyShaderInputs( p_iBaseVertexIndex ) : _applyVertexArrays( p_iBaseVertexIndex );
			// When the inputs fail, the draw is skipped but the cleanup below still runs, so no
			// half-enabled arrays remain.
			if ( l_bInputs )
			{
				glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_indices.GetName() );
				// With an element buffer bound the last argument is a byte offset: start index 6
				// with 16-bit indices gives 12.
				glDrawElements( l_mode, GLsizei( l_uiCount ), l_uiIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast< GLvoid const * >( std::size_t( p_uiStartIndex ) * l_uiIndexSize ) );
			}
			if ( l_bShaders )
			{
				// Unbinding the pipeline returns the context to fixed function for whatever is
				// drawn next.
				glBindProgramPipeline( 0 );
			}
			for ( GLuint l_location = 0; l_location < 16; ++l_location )
			{
				// A mask of 5 disables attributes 0 and 2, leaving the others untouched.
				if ( m_uiShaderAttributes & ( 1u << l_location ) )
				{
					glDisableVertexAttribArray( l_location );
				}
			}
			m_uiShaderAttributes = 0;
			_disableVertexArrays();
			return l_bInputs ? D3D_OK : D3DERR_INVALIDCALL;
		}
	}
}
