/*
 * Turns a SPIR-V module into GLSL text with SPIRV-Cross and describes the inputs, outputs and
 * uniforms that the text will have. Compile parses the module, sets the options, lets Backend
 * rename and decorate the variables while recording them in the result, and only then has the text
 * written. That order matters, because the names and locations reported to the caller are the ones
 * the writer later prints. The first failure stops the work with a message, and the result may
 * then hold entries gathered before it.
 */
#include "ShaderTranslator/GlslBackEnd.h"

#include "ShaderTranslator/ShaderTranslator.h"

#include <spirv_cross_c.h>

#include <cctype>
#include <memory>

namespace Trivet
{
	namespace Shader
	{
		namespace
		{
			//! More flattened uniforms than this in one stage is refused as absurd.
			size_t const MaxUniforms = 4096;

			// Destroying the context also frees what was made from it: the parsed module, the
			// compiler, the resource lists and the strings they return.
			struct ContextDeleter
			{
				void operator()( spvc_context_s * p_context )const
				{
					spvc_context_destroy( p_context );
				}
			};

			// Each report replaces the one before, so the string holds the latest message.
			void _onError( void * p_pUserData, char const * p_szError )
			{
				*static_cast< std::string * >( p_pUserData ) = p_szError ? p_szError : "";
			}

			//! Upper case with its index: "texcoord" gives "TEXCOORD0", "SV_Target1" gives "SV_TARGET1".
			std::string _canonical( char const * p_szSemantic )
			{
				std::string l_strResult;

				// A null semantic gives an empty string, which gets no index either. The cast is
				// needed because toupper is undefined for negative char values.
				for ( char const * l_p = p_szSemantic; l_p && *l_p; ++l_p )
				{
					l_strResult += char( std::toupper( static_cast< unsigned char >( *l_p ) ) );
				}

				if ( !l_strResult.empty() && !std::isdigit( static_cast< unsigned char >( l_strResult.back() ) ) )
				{
					l_strResult += '0';
				}

				return l_strResult;
			}

			//! The front end's names ("@entryPointOutput.col") as GLSL identifiers.
			std::string _identifier( std::string p_strName )
			{
				// "@entryPointOutput.col" becomes "_entryPointOutput_col". An empty name or one
				// starting with a digit gets an underscore in front, so "2d" becomes "_2d".
				for ( char & l_c : p_strName )
				{
					if ( !std::isalnum( static_cast< unsigned char >( l_c ) ) )
					{
						l_c = '_';
					}
				}

				if ( p_strName.empty() || std::isdigit( static_cast< unsigned char >( p_strName[0] ) ) )
				{
					p_strName = "_" + p_strName;
				}

				return p_strName;
			}

			// Any stage other than vertex and fragment gets 'g'. The letter goes into the uniform
			// instance names.
			char _stageLetter( eSTAGE p_eStage )
			{
				return p_eStage == eSTAGE::eVERTEX ? 'v' : p_eStage == eSTAGE::eFRAGMENT ? 'f' : 'g';
			}

			// Walks the module's resources, changes their names and decorations in the compiler
			// and records them in the result. It only borrows the compiler, the options, the
			// result and the error string, so it must not outlive the Compile call that made it.
			class Backend
			{
			public:
				Backend( spvc_compiler p_compiler, TranslatorOptions const & p_options, TranslatedShader & p_result, std::string & p_strError )
					: m_compiler( p_compiler )
					, m_options( p_options )
					, m_result( p_result )
					, m_strError( p_strError )
				{
				}

				// The && chain stops at the first failure, whose message is already stored.
				// Uniforms are listed with block members first, then textures joined with sampler
				// states, then samplers that were combined from the start.
				bool Run( spvc_resources p_resources )
				{
					return _placeInterface( p_resources, SPVC_RESOURCE_TYPE_STAGE_INPUT, true, m_result.m_arrayInputs )
						&& _placeInterface( p_resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, false, m_result.m_arrayOutputs )
						&& _reflectBlocks( p_resources )
						&& _reflectSamplers( p_resources );
				}

			private:
				// Returns false so that a caller can store the message and give up in one
				// statement.
				bool _fail( std::string const & p_strError )
				{
					m_strError = p_strError;
					return false;
				}

				void _makeBuiltIn( SpvId p_id, SpvBuiltIn p_eBuiltIn )
				{
					// A variable is placed either by a location or as a built-in, so a location
					// set by the front end has to go.
					spvc_compiler_unset_decoration( m_compiler, p_id, SpvDecorationLocation );
					spvc_compiler_set_decoration( m_compiler, p_id, SpvDecorationBuiltIn, unsigned( p_eBuiltIn ) );
				}

				//! Where a stage variable of that semantic goes; -1 for a built-in, -2 when it has no place.
				int _locate( SpvId p_id, std::string const & p_strSemantic, bool p_bInput )
				{
					// A case that breaks goes on to the varying table at the end: vertex outputs,
					// fragment inputs and both directions of the geometry stage, apart from the
					// built-ins handled before. Vertex inputs use the attribute table instead.
					switch ( m_options.m_eStage )
					{
					case eSTAGE::eVERTEX:
						if ( p_bInput )
						{
							int l_iLocation = ShaderTranslator::AttributeLocation( p_strSemantic );
							return l_iLocation < 0 ? -2 : l_iLocation;
						}

						if ( p_strSemantic == "POSITION0" )
						{
							_makeBuiltIn( p_id, SpvBuiltInPosition );
							return -1;
						}
						break;

					case eSTAGE::eFRAGMENT:
						if ( p_bInput && ( p_strSemantic == "POSITION0" || p_strSemantic == "VPOS0" || p_strSemantic == "WPOS0" ) )
						{
							_makeBuiltIn( p_id, SpvBuiltInFragCoord );
							return -1;
						}

						if ( !p_bInput )
						{
							if ( p_strSemantic == "DEPTH0" )
							{
								_makeBuiltIn( p_id, SpvBuiltInFragDepth );
								return -1;
							}

							// _canonical ends each name with a digit, so six characters starting
							// with COLOR leave exactly one digit: "COLOR3" gives location 3, while
							// "COLOR10" has seven characters and is refused below.
							if ( p_strSemantic.rfind( "COLOR", 0 ) == 0 && p_strSemantic.size() == 6 )
							{
								return p_strSemantic[5] - '0';
							}

							return -2;
						}
						break;

					case eSTAGE::eGEOMETRY:
						if ( p_strSemantic == "POSITION0" )
						{
							_makeBuiltIn( p_id, SpvBuiltInPosition );
							return -1;
						}
						break;
					}

					int l_iLocation = ShaderTranslator::VaryingLocation( p_strSemantic );
					return l_iLocation < 0 ? -2 : l_iLocation;
				}

				bool _placeInterface( spvc_resources p_resources, spvc_resource_type p_eType, bool p_bInput, std::vector< StageVariable > & p_array )
				{
					spvc_reflected_resource const * l_pList = nullptr;
					size_t l_uiCount = 0;
					spvc_resources_get_resource_list_for_type( p_resources, p_eType, &l_pList, &l_uiCount );

					for ( size_t i = 0; i < l_uiCount; ++i )
					{
						SpvId l_id = l_pList[i].id;
						// The source semantic comes from a string decoration on the variable.
						// Without it there is nothing to derive a location from, so the shader is
						// refused.
						char const * l_szSemantic = spvc_compiler_get_decoration_string( m_compiler, l_id, SpvDecorationHlslSemanticGOOGLE );
						std::string l_strName = l_pList[i].name ? l_pList[i].name : "";

						if ( !l_szSemantic || !*l_szSemantic )
						{
							return _fail( std::string( p_bInput ? "the input " : "the output " ) + "'" + l_strName + "' has no semantic" );
						}

						StageVariable l_variable;
						l_variable.m_strSemantic = _canonical( l_szSemantic );
						int l_iLocation = _locate( l_id, l_variable.m_strSemantic, p_bInput );

						if ( l_iLocation == -2 )
						{
							return _fail( std::string( "the semantic " ) + l_szSemantic + " of '" + l_strName + "' is not supported as " + ( p_bInput ? "an input" : "an output" ) + " of this stage" );
						}

						// Semantics are compared in canonical form, so "COLOR" and "color0" count
						// as the same. Inputs and outputs have separate arrays, so one semantic
						// may appear once in each. The array must come in empty, or older entries
						// would count as duplicates.
						for ( auto const & l_other : p_array )
						{
							if ( l_other.m_strSemantic == l_variable.m_strSemantic )
							{
								return _fail( std::string( "the semantic " ) + l_szSemantic + " is given twice" );
							}
						}

						spvc_type l_type = spvc_compiler_get_type_handle( m_compiler, l_pList[i].type_id );
						// A float3 gives 3 x 1 = 3 components and a 4 x 4 matrix gives 4 x 4 = 16.
						l_variable.m_uiComponents = spvc_type_get_vector_size( l_type ) * spvc_type_get_columns( l_type );

						// A built-in skips this part: it has no location, and its recorded name
						// stays unset because GLSL uses its own name for it.
						if ( l_iLocation >= 0 )
						{
							spvc_compiler_set_decoration( m_compiler, l_id, SpvDecorationLocation, unsigned( l_iLocation ) );
							l_variable.m_iLocation = l_iLocation;

							// The map is searched by canonical semantic, such as "POSITION0". A
							// name found there is used as it stands, without passing through
							// _identifier, so it must already be a valid GLSL identifier.
							auto l_it = m_options.m_mapInputNames.find( l_variable.m_strSemantic );

							if ( p_bInput && m_options.m_eStage == eSTAGE::eVERTEX && l_it != m_options.m_mapInputNames.end() )
							{
								l_strName = l_it->second;
							}
							else
							{
								l_strName = _identifier( l_strName );
							}

							spvc_compiler_set_name( m_compiler, l_id, l_strName.c_str() );

							l_variable.m_strName = l_strName;
						}

						p_array.push_back( l_variable );
					}

					return true;
				}

				// Flattens each uniform block into single values. Every value has a source name,
				// such as "world", and a location name with the block's instance in front, such as
				// "_v0.world" for the first block of a vertex shader.
				bool _reflectBlocks( spvc_resources p_resources )
				{
					spvc_reflected_resource const * l_pList = nullptr;
					size_t l_uiCount = 0;
					spvc_resources_get_resource_list_for_type( p_resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &l_pList, &l_uiCount );

					for ( size_t i = 0; i < l_uiCount; ++i )
					{
						// The front end swaps rows and columns, so a RowMajor member is packed column_major in the source.
						// The instance is named here, so the locations' names do not depend on SPIR-V ids.
						// Each stage has its own names, so stages linked into one program never clash.
						std::string l_strInstance = std::string( "_" ) + _stageLetter( m_options.m_eStage ) + std::to_string( i );
						spvc_compiler_set_name( m_compiler, l_pList[i].id, l_strInstance.c_str() );
						spvc_type l_type = spvc_compiler_get_type_handle( m_compiler, l_pList[i].base_type_id );
						unsigned l_uiMembers = spvc_type_get_num_member_types( l_type );

						for ( unsigned j = 0; j < l_uiMembers; ++j )
						{
							char const * l_szMember = spvc_compiler_get_member_name( m_compiler, l_pList[i].base_type_id, j );
							std::string l_strMember = l_szMember ? l_szMember : "";
							// The matrix layout is a decoration of the block member, not of the
							// matrix type, so it is read here and handed down to _reflectValue.
							bool l_bRowMajor = !spvc_compiler_has_member_decoration( m_compiler, l_pList[i].base_type_id, j, SpvDecorationRowMajor );

							if ( !_reflectValue( spvc_type_get_member_type( l_type, j ), l_strMember, l_strInstance + "." + l_strMember, l_bRowMajor ) )
							{
								return false;
							}
						}
					}

					return true;
				}

				// Adds one entry for a plain value or an array of them, and calls itself for each
				// member of a struct. The two names grow in step, so the location name always
				// follows the same path as the source name.
				bool _reflectValue( spvc_type_id p_typeId, std::string const & p_strName, std::string const & p_strLocation, bool p_bRowMajor )
				{
					spvc_type l_type = spvc_compiler_get_type_handle( m_compiler, p_typeId );
					unsigned l_uiDimensions = spvc_type_get_num_array_dimensions( l_type );

					if ( l_uiDimensions > 1 )
					{
						return _fail( "the uniform '" + p_strName + "' is an array of arrays, which is not supported" );
					}

					// An array size of 0 marks a value that is not an array; a float[4] becomes
					// one entry of size 4.
					unsigned l_uiArraySize = 0;

					if ( l_uiDimensions == 1 )
					{
						// A dimension set by a specialisation constant is not a literal, so its
						// element count cannot be recorded here.
						if ( !spvc_type_array_dimension_is_literal( l_type, 0 ) )
						{
							return _fail( "the uniform '" + p_strName + "' has no fixed size" );
						}

						l_uiArraySize = unsigned( spvc_type_get_array_dimension( l_type, 0 ) );
					}

					spvc_basetype l_eBase = spvc_type_get_basetype( l_type );

					if ( l_eBase == SPVC_BASETYPE_STRUCT )
					{
						// The base type is the struct without its array dimension; the member
						// names and decorations are stored on that id.
						spvc_type_id l_structId = spvc_type_get_base_type_id( l_type );
						spvc_type l_struct = spvc_compiler_get_type_handle( m_compiler, l_structId );
						unsigned l_uiMembers = spvc_type_get_num_member_types( l_struct );
						unsigned l_uiElements = l_uiDimensions ? l_uiArraySize : 1;

						// Each element of a struct array is listed separately: "lights" with 2
						// elements and the members "pos" and "range" gives four entries, from
						// "lights[0].pos" to "lights[1].range".
						for ( unsigned e = 0; e < l_uiElements; ++e )
						{
							std::string l_strSuffix = l_uiDimensions ? "[" + std::to_string( e ) + "]" : std::string();

							for ( unsigned j = 0; j < l_uiMembers; ++j )
							{
								char const * l_szMember = spvc_compiler_get_member_name( m_compiler, l_structId, j );
								std::string l_strMember = "." + std::string( l_szMember ? l_szMember : "" );
								bool l_bRowMajor = !spvc_compiler_has_member_decoration( m_compiler, l_structId, j, SpvDecorationRowMajor );

								if ( !_reflectValue( spvc_type_get_member_type( l_struct, j ), p_strName + l_strSuffix + l_strMember, p_strLocation + l_strSuffix + l_strMember, l_bRowMajor ) )
								{
									return false;
								}
							}
						}

						return true;
					}

					UniformInfo l_uniform;
					l_uniform.m_strName = p_strName;
					l_uniform.m_strLocation = p_strLocation;
					l_uniform.m_uiArraySize = l_uiArraySize;
					unsigned l_uiWidth = spvc_type_get_bit_width( l_type );

					// Half floats are reported as plain floats. Types without a case here, such as
					// 64-bit integers, make the translation fail.
					switch ( l_eBase )
					{
					case SPVC_BASETYPE_FP16:
					case SPVC_BASETYPE_FP32:
						l_uniform.m_eType = eBASE_TYPE::eFLOAT;
						break;

					case SPVC_BASETYPE_FP64:
						l_uniform.m_eType = eBASE_TYPE::eDOUBLE;
						break;

					case SPVC_BASETYPE_INT32:
						l_uniform.m_eType = eBASE_TYPE::eINT;
						break;

					case SPVC_BASETYPE_UINT32:
						l_uniform.m_eType = eBASE_TYPE::eUINT;
						break;

					default:
						return _fail( "the uniform '" + p_strName + "' has a type that is not supported (" + std::to_string( l_uiWidth ) + " bits)" );
					}

					// SPIR-V keeps the source's rows as the columns of its matrix type.
					unsigned l_uiColumns = spvc_type_get_columns( l_type );
					unsigned l_uiVector = spvc_type_get_vector_size( l_type );

					// A source matrix of 3 rows and 4 columns arrives as 3 columns of 4-vectors
					// and is recorded as 3 rows by 4 columns. A float4 is 1 row by 4 columns and a
					// scalar 1 by 1; the layout flag is set for matrices only.
					if ( l_uiColumns > 1 )
					{
						l_uniform.m_uiRows = l_uiColumns;
						l_uniform.m_uiColumns = l_uiVector;
						l_uniform.m_bRowMajor = p_bRowMajor;
					}
					else
					{
						l_uniform.m_uiRows = 1;
						l_uniform.m_uiColumns = l_uiVector;
					}

					// Checked before each addition, so exactly MaxUniforms values are still
					// accepted. Struct arrays multiply quickly: 1024 elements of 4 plain members
					// already reach the limit.
					if ( m_result.m_arrayUniforms.size() >= MaxUniforms )
					{
						return _fail( "more than " + std::to_string( MaxUniforms ) + " uniform values" );
					}

					m_result.m_arrayUniforms.push_back( l_uniform );
					return true;
				}

				//! Textures sampled through separate sampler states become GLSL samplers named after the texture.
				bool _combineSamplers()
				{
					// The combined samplers must be built before they can be listed; each pairs
					// one texture with one sampler state used with it.
					if ( spvc_compiler_build_combined_image_samplers( m_compiler ) != SPVC_SUCCESS )
					{
						return _fail( "the textures and sampler states could not be combined" );
					}

					spvc_combined_image_sampler const * l_pList = nullptr;
					size_t l_uiCount = 0;
					spvc_compiler_get_combined_image_samplers( m_compiler, &l_pList, &l_uiCount );

					for ( size_t i = 0; i < l_uiCount; ++i )
					{
						char const * l_szImage = spvc_compiler_get_name( m_compiler, l_pList[i].image_id );
						std::string l_strName = l_szImage ? l_szImage : "";

						// The GLSL sampler takes the texture's name, so a second sampler state on
						// the same texture would need a second sampler with that same name.
						for ( size_t j = 0; j < i; ++j )
						{
							if ( l_pList[j].image_id == l_pList[i].image_id )
							{
								return _fail( "the texture '" + l_strName + "' is sampled with two sampler states, which is not supported" );
							}
						}

						spvc_compiler_set_name( m_compiler, l_pList[i].combined_id, l_strName.c_str() );
						UniformInfo l_uniform;
						l_uniform.m_strName = l_strName;
						l_uniform.m_strLocation = l_strName;
						l_uniform.m_eType = eBASE_TYPE::eSAMPLER;
						// A texture with a binding keeps that number as its unit: binding 3 gives
						// unit 3. Otherwise its position in the combined list is used.
						l_uniform.m_iUnit = spvc_compiler_has_decoration( m_compiler, l_pList[i].image_id, SpvDecorationBinding )
							? int( spvc_compiler_get_decoration( m_compiler, l_pList[i].image_id, SpvDecorationBinding ) )
							: int( i );
						// The combined sampler is a new variable, so the texture's unit has to be
						// put on it as well as its name.
						spvc_compiler_set_decoration( m_compiler, l_pList[i].combined_id, SpvDecorationBinding, unsigned( l_uniform.m_iUnit ) );
						m_result.m_arrayUniforms.push_back( l_uniform );
					}

					return true;
				}

				bool _reflectSamplers( spvc_resources p_resources )
				{
					spvc_reflected_resource const * l_pList = nullptr;
					size_t l_uiCount = 0;
					spvc_resources_get_resource_list_for_type( p_resources, SPVC_RESOURCE_TYPE_SEPARATE_IMAGE, &l_pList, &l_uiCount );

					// Combining is needed only when textures are declared apart from their sampler
					// states. The resource lists were made before it, so the new combined samplers
					// do not turn up again in the list read below.
					if ( l_uiCount && !_combineSamplers() )
					{
						return false;
					}

					spvc_resources_get_resource_list_for_type( p_resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &l_pList, &l_uiCount );
					int l_iNext = 0;

					for ( size_t i = 0; i < l_uiCount; ++i )
					{
						UniformInfo l_uniform;
						l_uniform.m_strName = l_pList[i].name ? l_pList[i].name : "";
						l_uniform.m_strLocation = l_uniform.m_strName;
						l_uniform.m_eType = eBASE_TYPE::eSAMPLER;
						spvc_type l_type = spvc_compiler_get_type_handle( m_compiler, l_pList[i].type_id );

						// The dimensions are read from the variable's own type; the base type
						// would no longer show the array.
						if ( spvc_type_get_num_array_dimensions( l_type ) > 0 )
						{
							return _fail( "the sampler '" + l_uniform.m_strName + "' is an array, which is not supported" );
						}

						if ( spvc_compiler_has_decoration( m_compiler, l_pList[i].id, SpvDecorationBinding ) )
						{
							l_uniform.m_iUnit = int( spvc_compiler_get_decoration( m_compiler, l_pList[i].id, SpvDecorationBinding ) );
						}
						else
						{
							l_uniform.m_iUnit = l_iNext;
						}

						// A sampler without a binding follows the one before it: none, binding 4,
						// none gives the units 0, 4 and 5.
						l_iNext = l_uniform.m_iUnit + 1;
						m_result.m_arrayUniforms.push_back( l_uniform );
					}

					return true;
				}

			private:
				spvc_compiler m_compiler;
				TranslatorOptions const & m_options;
				TranslatedShader & m_result;
				std::string & m_strError;
			};
		}

		bool GlslBackEnd::Compile( std::vector< unsigned > const & p_arraySpirv, TranslatorOptions const & p_options, TranslatedShader & p_result, std::string & p_strError )
		{
			// The raw pointer is filled by the C interface and goes into the owning pointer right
			// after the success check, so every later return frees the context.
			spvc_context l_rawContext = nullptr;

			if ( spvc_context_create( &l_rawContext ) != SPVC_SUCCESS )
			{
				p_strError = "the GLSL writer could not start";
				return false;
			}

			std::unique_ptr< spvc_context_s, ContextDeleter > l_context( l_rawContext );
			std::string l_strError;
			spvc_context_set_error_callback( l_rawContext, _onError, &l_strError );
			spvc_parsed_ir l_ir = nullptr;
			spvc_compiler l_compiler = nullptr;
			spvc_compiler_options l_compilerOptions = nullptr;
			spvc_resources l_resources = nullptr;

			// The || chain runs the steps in order and stops at the first that fails, since each
			// needs the result of the one before. The compiler takes over the parsed module, so
			// l_ir must not be used again.
			if ( spvc_context_parse_spirv( l_rawContext, p_arraySpirv.data(), p_arraySpirv.size(), &l_ir ) != SPVC_SUCCESS
				|| spvc_context_create_compiler( l_rawContext, SPVC_BACKEND_GLSL, l_ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &l_compiler ) != SPVC_SUCCESS
				|| spvc_compiler_create_compiler_options( l_compiler, &l_compilerOptions ) != SPVC_SUCCESS
				|| spvc_compiler_create_shader_resources( l_compiler, &l_resources ) != SPVC_SUCCESS )
			{
				p_strError = l_strError.empty() ? std::string( "the GLSL writer refused the SPIR-V" ) : l_strError;
				return false;
			}

			spvc_compiler_options_set_uint( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_VERSION, p_options.m_uiGlslVersion );
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE );
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE );
			// Blocks are written as plain struct uniforms, not as uniform buffers, so each value
			// can be looked up by a path such as "_v0.world". The location names recorded by
			// _reflectBlocks depend on this setting.
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE );
			// Stages kept in separate program objects need the gl_PerVertex block declared again,
			// which this option makes the writer do.
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, p_options.m_bSeparable ? SPVC_TRUE : SPVC_FALSE );
			// With the extension off, GLSL below version 420 has no binding layouts for samplers;
			// the unit is then found only in the reflected m_iUnit.
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_GLSL_ENABLE_420PACK_EXTENSION, SPVC_FALSE );
			// The fix-up replaces the vertex depth z by 2z - w, which maps the range 0 to w onto
			// OpenGL's -w to w: with w = 1, depth 0 becomes -1 and 1 stays 1.
			spvc_compiler_options_set_bool( l_compilerOptions, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, p_options.m_bClipSpaceFixup ? SPVC_TRUE : SPVC_FALSE );

			Backend l_backend( l_compiler, p_options, p_result, p_strError );

			// Must come before the compile call, which prints the names, locations and built-ins
			// that Run sets. Run stores its own error message.
			if ( !l_backend.Run( l_resources ) )
			{
				return false;
			}

			char const * l_szGlsl = nullptr;

			if ( spvc_compiler_install_compiler_options( l_compiler, l_compilerOptions ) != SPVC_SUCCESS
				|| spvc_compiler_compile( l_compiler, &l_szGlsl ) != SPVC_SUCCESS
				|| !l_szGlsl )
			{
				p_strError = l_strError.empty() ? std::string( "the GLSL writer failed" ) : l_strError;
				return false;
			}

			// The text belongs to the context, which is freed on return, so it is copied into the
			// result here.
			p_result.m_strGlsl = l_szGlsl;
			return true;
		}
	}
}
